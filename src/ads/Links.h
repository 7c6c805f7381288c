#pragma once
// One cross-promotion: where its picture and its link text are fetched from, and what arrived.
#include <memory>
#include <string>

#include "platform/reflect/field_codec.h"
#include "platform/services/picture.h"

namespace qz {

struct Links {
  std::string name;
  std::string TextUrl;   // a text file whose content is the link to open
  std::string ImageUrl;  // the promotion's picture
  std::string Link;      // filled by the download of TextUrl
  std::shared_ptr<const Picture> CpTexture;  // filled by the download of ImageUrl
};
QZ_RECORD(Links) {
  r.field("name", &Links::name);
  r.field("TextUrl", &Links::TextUrl);
  r.field("ImageUrl", &Links::ImageUrl);
  r.field("Link", &Links::Link);
}

}  // namespace qz
