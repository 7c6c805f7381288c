#pragma once
// A cross-promotion tile: shows promotion CpID of cpManager's list once its picture is there
// (hidden until then), fetching what the manager does not have yet; pressing it opens the link.
#include "ads/cpManager.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/raw_image.h"

namespace qz {

class LoadCp : public Component {
 public:
  int CpID = 0;
  Ref<RawImage> YourRawImage;  // carries a button; its first child is the tile's decoration

  void start() override;
  void OpenLink();

  static void describe(TypeBuilder<LoadCp>& t);

 private:
  Links* promotion() const;
  void show();
  Routine fetchPicture();
  Routine fetchLink();

  // The fetches in flight, which the routines wait on.
  cpManager::Fetch pictureFetch_, linkFetch_;
};

}  // namespace qz
