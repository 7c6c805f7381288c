/*
 * Holds isWebUrl() to a table of strings, where only absolute http and https URLs with a host and
 * no stray characters may pass, and checks that printableUrl() makes a URL fit to show by escaping
 * control bytes and bounding its length.
 */
#include "platform/services/url.h"

#include <gtest/gtest.h>

namespace qz {

TEST(Url, AcceptsOnlyAbsoluteWebUrlsWithAHost) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"https://a.b/c?d=e", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/Path", true},
      {"http://127.0.0.1:8080/x#frag", true},
      {"http://[::1]:80/", true},
      {"https://user@host.example/", true},
      {"https://a.b/$(id);x`y`", true},  // odd but harmless: it never reaches a shell
      {"file:///etc/passwd", false},
      {"javascript:x", false},
      {"http://", false},
      {"https://", false},
      {"http:///path", false},
      {"http://:80/", false},
      {"http://a:port/", false},
      {"http://a:99999/", false},
      {" http://a", false},
      {"http://a ", false},
      {"http://a/b c", false},
      {"http://a/\tb", false},
      {"http://a/\nb", false},
      {"http://a\\@b.com/", false},
      {"http:/a.b", false},
      {"ftp://a.b/", false},
      {"//a.b/c", false},
      {"/relative/path", false},
      {"-flag", false},
      {"", false},
      {"httpx://a.b", false},
      {"http://a.b@", false},
      {"http://[::1/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isWebUrl(c.url), c.web) << c.url;
  EXPECT_FALSE(isWebUrl(std::string_view("http://a\0b", 10))) << "embedded NUL";
}

TEST(Url, PrintableUrlEscapesControlBytesAndCutsLongText) {
  // The single escape byte becomes the four visible characters \x1b.
  EXPECT_EQ(printableUrl("http://a/\x1b[2J"), "http://a/\\x1b[2J");
  const std::string longUrl = "http://a/" + std::string(500, 'x');
  // The input is 509 characters long, so the result must have been cut.
  EXPECT_LT(printableUrl(longUrl).size(), 210u);
}

}  // namespace qz
