#pragma once
// Cross-promotion: downloads, once per launch, the picture and the link text of every configured
// promotion (pictures one after another, texts one after another, the two side by side), and
// optionally two remote status texts. It survives scene loads; the menu tiles (LoadCp) read the
// list and fill in what is still missing. Every address is scene data; an empty one is skipped.
//
// The transfers run on the HTTP worker; the routines here only wait for their answers, which
// arrive on the main thread, so a slow or dead server never holds up a frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/Links.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/reflect/reflect.h"
#include "platform/services/http.h"

namespace qz {

class cpManager : public Component {
 public:
  static Ref<cpManager> instance;

  std::vector<Links> _links;
  bool isAdBackendCall = false;
  std::string AdsStatusLink;
  std::string getAdsStatus;
  std::string bannerAdLink;
  std::string getBannerStatus;

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void describe(TypeBuilder<cpManager>& t);

  // ---- shared with the tiles ----
  // One GET, answered on the main thread: the routine awaits `done()`.
  struct Fetch {
    std::shared_ptr<std::optional<HttpResult>> result = std::make_shared<std::optional<HttpResult>>();
    bool done() const { return result->has_value(); }
    // Finished without a network-level error (an HTTP error status still counts as finished).
    bool arrived() const { return done() && (**result).status != 0; }
    const std::string& body() const { return (**result).body; }
  };
  static Fetch get(const std::string& url);
  // The picture of a finished fetch, or null with one log line naming the promotion.
  static std::shared_ptr<const Picture> pictureOf(const Fetch& fetch, const Links& promotion);
  // The link text of a finished fetch, surrounding white space removed.
  static std::string linkOf(const Fetch& fetch);

 private:
  Routine fetchPictures();
  Routine fetchLinks();
  Routine fetchStatus(const std::string cpManager::*url, std::string cpManager::*into, Fetch cpManager::*fetch);

  Fetch pictureFetch_, linkFetch_, adsStatusFetch_, bannerStatusFetch_;
};

}  // namespace qz
