/*
 * Keeps one cross-promotion list alive across scenes and fills it from the network. awake()
 * settles which object is the instance, and start() launches separate routines for pictures, links
 * and, if enabled, two status texts. Each routine stores its request in its own Fetch member,
 * waits for it and writes the result into the list or a field, where tiles read it.
 */
#include "ads/cpManager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/log.h"
#include "platform/services/url.h"

namespace qz {

Ref<cpManager> cpManager::instance;

QZ_DESCRIBE(cpManager) { cpManager::describe(t); }

void cpManager::describe(TypeBuilder<cpManager>& t) {
  t.field("_links", &cpManager::_links);
  t.field("isAdBackendCall", &cpManager::isAdBackendCall);
  t.field("AdsStatusLink", &cpManager::AdsStatusLink);
  t.field("getAdsStatus", &cpManager::getAdsStatus);
  t.field("bannerAdLink", &cpManager::bannerAdLink);
  t.field("getBannerStatus", &cpManager::getBannerStatus);
}

void cpManager::awake() {
  // A later scene may bring its own copy; the first one stays and the newcomer's whole game object
  // is destroyed.
  if (instance && instance.get() != this) {
    world().destroy(&gameObject());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&gameObject());
}

void cpManager::start() {
  // Keeps a duplicate that still reaches start() from fetching everything again.
  if (instance.get() != this) return;
  startRoutine(fetchPictures());
  startRoutine(fetchLinks());
  if (isAdBackendCall) {
    startRoutine(fetchStatus(&cpManager::AdsStatusLink, &cpManager::getAdsStatus, &cpManager::adsStatusFetch_));
    startRoutine(fetchStatus(&cpManager::bannerAdLink, &cpManager::getBannerStatus, &cpManager::bannerStatusFetch_));
  }
}

void cpManager::onDestroy() {
  // A duplicate being destroyed must not clear the reference to the surviving manager.
  if (instance.get() == this) instance.reset();
}

cpManager::Fetch cpManager::get(const std::string& url) {
  Fetch fetch;
  // The callback keeps its own copy of the result handle, and through it the answer reaches the
  // Fetch returned below.
  Http::get(url, [result = fetch.result](const HttpResult& r) { *result = r; });
  return fetch;
}

// Gives null when the data does not decode, after a warning that names the promotion.
std::shared_ptr<const Picture> cpManager::pictureOf(const Fetch& fetch, const Links& promotion) {
  std::string error;
  std::shared_ptr<const Picture> picture = decodePicture(fetch.body(), error);
  if (!picture)
    Log::warning("cross-promotion: the picture of '{}' from {} was dropped: {}", promotion.name,
                 printableUrl(promotion.ImageUrl), error);
  return picture;
}

std::string cpManager::linkOf(const Fetch& fetch) {
  const std::string& body = fetch.body();
  const auto first = body.find_first_not_of(" \t\r\n");
  // Text of nothing but whitespace counts as empty; substr would throw on this position.
  if (first == std::string::npos) return {};
  // For two spaces, "abc" and a line break, first is 2 and the last kept position is 4, so 4 - 2 +
  // 1 = 3 characters remain.
  return body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1);
}

// The fetch in flight is a member each routine waits on: the waits read it, not a local.
Routine cpManager::fetchPictures() {
  for (std::size_t i = 0; i < _links.size(); ++i) {
    if (_links[i].ImageUrl.empty()) continue;
    // One picture at a time, since the single member holds only one request.
    pictureFetch_ = get(_links[i].ImageUrl);
    co_await WaitUntil{[this] { return pictureFetch_.done(); }};
    // The list may have been edited meanwhile; a tile may have filled this one already.
    if (i >= _links.size() || !pictureFetch_.arrived() || _links[i].CpTexture) continue;
    _links[i].CpTexture = pictureOf(pictureFetch_, _links[i]);
  }
}

Routine cpManager::fetchLinks() {
  for (std::size_t i = 0; i < _links.size(); ++i) {
    if (_links[i].TextUrl.empty()) continue;
    linkFetch_ = get(_links[i].TextUrl);
    co_await WaitUntil{[this] { return linkFetch_.done(); }};
    // The index is tested again because the list may have become shorter during the wait. A failed
    // download keeps the Link the entry already had.
    if (i >= _links.size() || !linkFetch_.arrived()) continue;
    _links[i].Link = linkOf(linkFetch_);
    Log::debug("{}", printableUrl(_links[i].Link));
  }
}

// Member pointers let one routine serve both status texts. Each call needs a different Fetch
// member, because the two run at the same time and would otherwise overwrite each other's request.
Routine cpManager::fetchStatus(const std::string cpManager::*url, std::string cpManager::*into, Fetch cpManager::*fetch) {
  if ((this->*url).empty()) co_return;
  this->*fetch = get(this->*url);
  co_await WaitUntil{[this, fetch] { return (this->*fetch).done(); }};
  // On failure, as with an empty address, the target field keeps its earlier value.
  if (!(this->*fetch).arrived()) co_return;
  this->*into = linkOf(this->*fetch);
  Log::debug("{}", printableUrl(this->*into));
}

}  // namespace qz
