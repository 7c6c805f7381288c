#include "ads/openAD.h"

#include "platform/services/browser.h"

namespace qz {

QZ_DESCRIBE(openAD) { openAD::describe(t); }

void openAD::describe(TypeBuilder<openAD>& t) {
  t.field("adLink", &openAD::adLink);
  t.method("openLink", &openAD::openLink);
}

// The browser service refuses anything but an http(s) address, with a warning.
void openAD::openLink() { Browser::openUrl(adLink); }

}  // namespace qz
