/*
 * Fills one tile from the promotion that CpID selects in cpManager's list. start() hides the
 * image, then shows a picture that is already there or fetches it, and separately fetches the link
 * if it is still empty. Results are written back into the shared list entry, so the manager and
 * other tiles with the same CpID see them.
 */
#include "ads/LoadCp.h"

#include "ads/cpManager.h"
#include "platform/engine/game_object.h"
#include "platform/services/browser.h"
#include "platform/services/log.h"
#include "platform/services/url.h"
#include "platform/ui/selectable.h"

namespace qz {

QZ_DESCRIBE(LoadCp) { LoadCp::describe(t); }

void LoadCp::describe(TypeBuilder<LoadCp>& t) {
  t.field("CpID", &LoadCp::CpID);
  t.field("YourRawImage", &LoadCp::YourRawImage);
  t.method("OpenLink", &LoadCp::OpenLink);
}

// The pointer leads into the manager's own list, so it holds only while that list is unchanged;
// callers ask again after a wait instead of keeping it. With three entries, CpID 0 to 2 are valid,
// while 3 or -1 logs an error and gives null.
Links* LoadCp::promotion() const {
  cpManager* manager = cpManager::instance.get();
  if (!manager) return nullptr;
  if (CpID < 0 || std::size_t(CpID) >= manager->_links.size()) {
    Log::error("LoadCp: promotion {} is not in the list of {}", CpID, manager->_links.size());
    return nullptr;
  }
  return &manager->_links[std::size_t(CpID)];
}

void LoadCp::start() {
  if (RawImage* image = YourRawImage.get()) image->setEnabled(false);
  Links* p = promotion();
  if (!p) return;
  if (p->CpTexture)
    show();
  else if (!p->ImageUrl.empty())
    startRoutine(fetchPicture());
  // Independent of the picture: a tile whose picture fails can still get its link, and the other
  // way round.
  if (p->Link.empty() && !p->TextUrl.empty()) startRoutine(fetchLink());
}

// Makes the tile visible and pressable in one step; a missing button or decoration is skipped.
void LoadCp::show() {
  RawImage* image = YourRawImage.get();
  Links* p = promotion();
  if (!image || !p) return;
  image->texture = p->CpTexture;
  image->setEnabled(true);
  if (auto* button = image->gameObject().getComponent<Selectable>()) button->interactable = true;
  if (GameObject* decoration = image->gameObject().transform().childCount() > 0
                                   ? &image->gameObject().transform().child(0).gameObject()
                                   : nullptr)
    decoration->setActive(true);
}

Routine LoadCp::fetchPicture() {
  pictureFetch_ = cpManager::get(promotion()->ImageUrl);
  co_await WaitUntil{[this] { return pictureFetch_.done(); }};
  Links* p = promotion();
  // A failed fetch leaves the image disabled, as start() set it.
  if (!p || !pictureFetch_.arrived()) co_return;
  // The manager's own download may have landed first; keep that one.
  if (!p->CpTexture) p->CpTexture = cpManager::pictureOf(pictureFetch_, *p);
  // Still empty when the data could not be decoded, in which case the tile stays hidden.
  if (p->CpTexture) show();
}

Routine LoadCp::fetchLink() {
  linkFetch_ = cpManager::get(promotion()->TextUrl);
  co_await WaitUntil{[this] { return linkFetch_.done(); }};
  Links* p = promotion();
  if (!p || !linkFetch_.arrived()) co_return;
  p->Link = cpManager::linkOf(linkFetch_);
  Log::debug("{}", printableUrl(p->Link));
}

void LoadCp::OpenLink() {
  Links* p = promotion();
  // Without a promotion the link is empty, and the press goes on to the browser call like any
  // other.
  const std::string link = p ? p->Link : std::string();
  Log::debug("link is {}", printableUrl(link));
  // Only an http(s) address reaches the browser; an empty or odd one gets its warning there.
  Browser::openUrl(link);
}

}  // namespace qz
