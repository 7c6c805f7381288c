// Cross-promotion against a local HTTP server on the loopback address, started by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "ad_service_fixture.h"
#include "ads/LoadCp.h"
#include "ads/cpManager.h"
#include "platform/services/browser.h"
#include "platform/services/http.h"
#include "platform/ui/button.h"
#include "support/local_http_server.h"

#ifdef QZ_HAVE_HTTPLIB
namespace qz::ads_test {
namespace {

// Reads in binary mode so that the picture's bytes stay as they are. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Serves pictures, texts and failures from a local server and counts the requests for each path.
// The handlers run on the server's threads while the test reads the counts, so `hits` is touched
// only under the mutex.
class CrossPromotionTest : public AdServiceTest {
 protected:
  CrossPromotionTest() {
    const std::string png = readFile(QZ_ASSET_DIR "/promo/promo0.png");
    auto& s = server.server;
    s.Get(R"(/pic(\d))", [this, png](const httplib::Request& req, httplib::Response& res) {
      hit(req.path);
      res.set_content(png, "image/png");
    });
    s.Get(R"(/link(\d))", [this](const httplib::Request& req, httplib::Response& res) {
      hit(req.path);
      // The line ends in a newline, but the tests expect the stored link without it, so the reader
      // has to trim the text.
      res.set_content("https://qzdrive.example.com/more/" + req.matches[1].str() + "\n", "text/plain");
    });
    s.Get("/status", [this](const httplib::Request& req, httplib::Response& res) {
      hit(req.path);
      res.set_content("on", "text/plain");
    });
    s.Get("/missing.txt", [this](const httplib::Request& req, httplib::Response& res) {
      hit(req.path);
      res.status = 404;
      res.set_content("<html><body>404 Not Found</body></html>", "text/html");
    });
    s.Get("/garbage.png", [this](const httplib::Request& req, httplib::Response& res) {
      hit(req.path);
      res.set_content("\x89PNG not really", "image/png");
    });
    s.Get("/silent", [this](const httplib::Request& req, httplib::Response& res) {
      hit(req.path);
      // Must stay longer than the timeouts set at the end of this constructor, or the request
      // would succeed and the timeout test would lose its subject.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("too late", "text/plain");
    });
    EXPECT_TRUE(server.start());
    Http::setTimeouts(300, 600);
  }
  ~CrossPromotionTest() override {
    // The destructor's body runs before the members are destroyed, so requests are ended while the
    // server still exists.
    Http::shutdown();
    Http::setTimeouts(0, 0);
    // The instance is static and would otherwise carry over into the next test.
    cpManager::instance.reset();
  }

  void hit(const std::string& path) {
    std::lock_guard lock(mutex);
    ++hits[path];
  }
  int hitsOf(const std::string& path) {
    std::lock_guard lock(mutex);
    // Looking up a path that was never requested adds it with 0, which leaves the sum in allHits()
    // unchanged.
    return hits[path];
  }
  int allHits() {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& [path, count] : hits) n += count;
    return n;
  }

  Links promotion(const std::string& picture, const std::string& link) {
    Links l;
    l.name = "Promo " + picture;
    // An empty path stays an empty address and does not become the server's root, because the test
    // without addresses depends on that difference.
    l.ImageUrl = picture.empty() ? "" : server.url(picture);
    l.TextUrl = link.empty() ? "" : server.url(link);
    return l;
  }
  cpManager* addManager(std::vector<Links> links) {
    auto* m = world.createObject("CrossPromotion")->addComponent<cpManager>();
    // Filled in before the next frame runs, so the manager finds its list when it starts.
    m->_links = std::move(links);
    return m;
  }
  LoadCp* addTile(int id) {
    GameObject* o = world.createObject("Tile" + std::to_string(id));
    auto* image = o->addComponent<RawImage>();
    // The button and the badge begin switched off, so when shown() finds them on, it was the tile
    // that did it.
    o->addComponent<Button>()->interactable = false;
    world.createObject("Badge", &o->transform())->setActive(false);
    auto* tile = o->addComponent<LoadCp>();
    tile->CpID = id;
    tile->YourRawImage = image;
    return tile;
  }
  // True only when the whole tile is open: picture visible and set, button usable, and the badge
  // active. The badge is found as the first child, so addTile() must add no other child before it.
  static bool shown(const LoadCp* tile) {
    const RawImage* image = tile->YourRawImage.get();
    return image->enabled() && image->texture && image->gameObject().getComponent<Button>()->interactable &&
           image->gameObject().transform().child(0).gameObject().activeSelf();
  }
  // Frames, with the HTTP answers delivered before each as the game's services do, until `done`
  // holds or `realSeconds` of wall-clock time have passed.
  bool settle(const std::function<bool()>& done, double realSeconds = 5.0) {
    // Measured in real time, because the server's answers do not follow the world's simulated
    // step.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < end) {
      Http::poll();
      frames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  test::LocalHttpServer server;
  std::mutex mutex;
  std::map<std::string, int> hits;
};

TEST_F(CrossPromotionTest, EveryPictureAndTextIsFetchedOncePerLaunchAndTilesReuseThem) {
  cpManager* m = addManager({promotion("/pic0", "/link0"), promotion("/pic1", "/link1"), promotion("/pic2", "/link2")});
  m->isAdBackendCall = true;
  m->AdsStatusLink = server.url("/status");
  m->bannerAdLink = server.url("/status");
  // Waits for the last entry and both status texts only; the loop below still checks every entry.
  ASSERT_TRUE(settle([&] {
    return m->_links[2].CpTexture && !m->_links[2].Link.empty() && !m->getAdsStatus.empty() &&
           !m->getBannerStatus.empty();
  }));
  EXPECT_EQ(allHits(), 8) << "three pictures, three texts, two status texts";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m->_links[size_t(i)].CpTexture->width, 160);
    EXPECT_EQ(m->_links[size_t(i)].Link, "https://qzdrive.example.com/more/" + std::to_string(i));
  }
  EXPECT_EQ(m->getAdsStatus, "on");

  // A tile opened now shows at once and asks for nothing.
  LoadCp* tile = addTile(1);
  // A condition that never holds turns settle() into a plain wait, giving the tile time to appear
  // and any unwanted request time to reach the server.
  settle([] { return false; }, 0.2);
  EXPECT_TRUE(shown(tile));
  EXPECT_EQ(allHits(), 8);
  tile->OpenLink();
  EXPECT_EQ(Browser::opened(), std::vector<std::string>{"https://qzdrive.example.com/more/1"});
}

TEST_F(CrossPromotionTest, ATileOpenedBeforeThePictureArrivedFetchesItAndTheListKeepsIt) {
  cpManager* m = addManager({promotion("/pic0", "/link0")});
  LoadCp* first = addTile(0);
  frames(1);
  EXPECT_FALSE(first->YourRawImage->enabled()) << "hidden until its picture is there";
  // Also waits until nothing is pending, because the manager and the tile each have requests
  // running and the counts are final only when all have ended.
  ASSERT_TRUE(settle([&] { return shown(first) && !m->_links[0].Link.empty() && Http::pending() == 0; }));
  EXPECT_EQ(hitsOf("/pic0"), 2) << "the manager's and the tile's own request";
  EXPECT_EQ(hitsOf("/link0"), 2);
  LoadCp* second = addTile(0);
  settle([] { return false; }, 0.2);
  EXPECT_TRUE(shown(second));
  // Still 2, so the second tile took the picture from the manager's list.
  EXPECT_EQ(hitsOf("/pic0"), 2);
}

TEST_F(CrossPromotionTest, AnErrorPageCountsAsAnswerAndABadPictureIsDroppedWithOneLine) {
  LogCapture log;
  cpManager* m = addManager({promotion("/garbage.png", "/missing.txt")});
  ASSERT_TRUE(settle([&] { return !m->_links[0].Link.empty(); }));
  // The text and the picture arrive in no fixed order, so the link alone does not show that the
  // picture has been handled too.
  settle([] { return false; }, 0.2);
  EXPECT_FALSE(m->_links[0].CpTexture);
  EXPECT_EQ(log.count("was dropped"), 1);
  // cpp-httplib's 404 page is the stored link; the browser refuses to open it.
  EXPECT_NE(m->_links[0].Link.find("404"), std::string::npos) << m->_links[0].Link;
  LoadCp* tile = addTile(0);
  settle([] { return false; }, 0.3);
  EXPECT_FALSE(tile->YourRawImage->enabled());
  tile->OpenLink();
  EXPECT_TRUE(Browser::opened().empty());
  EXPECT_EQ(log.count("Browser: refused"), 1);
}

TEST_F(CrossPromotionTest, AServerThatNeverAnswersLeavesTheFieldsEmptyWhileFramesGoOn) {
  cpManager* m = addManager({promotion("/silent", "/silent")});
  int framesWhilePending = 0;
  ASSERT_TRUE(settle([&] {
    if (Http::pending() > 0) ++framesWhilePending;
    // Requires both requests to have reached the server; otherwise an empty queue before the first
    // request would end the wait at once.
    return hitsOf("/silent") >= 2 && Http::pending() == 0;
  }, 10.0));
  EXPECT_GT(framesWhilePending, 10) << "the frames ran on while the requests waited";
  EXPECT_FALSE(m->_links[0].CpTexture);
  EXPECT_TRUE(m->_links[0].Link.empty()) << "a timed-out request stores nothing";
}

TEST_F(CrossPromotionTest, NoAddressMeansNoRequestAtAll) {
  LogCapture log;
  cpManager* m = addManager({promotion("", ""), promotion("", "")});
  m->isAdBackendCall = true;  // with no status addresses either
  LoadCp* tile = addTile(1);
  // The absence of a request can only be seen by waiting, so the frames run for a while before the
  // counts are read.
  settle([] { return false; }, 0.3);
  EXPECT_EQ(allHits(), 0);
  EXPECT_EQ(Http::pending(), 0u);
  // Empty addresses must be skipped before they reach the HTTP layer, which would otherwise have
  // something to log.
  EXPECT_EQ(log.count("Http"), 0);
  EXPECT_FALSE(tile->YourRawImage->enabled());
}

}  // namespace
}  // namespace qz::ads_test
#endif
