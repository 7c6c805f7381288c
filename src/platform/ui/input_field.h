#pragma once
// A text entry. Code sets the text as is; what the player types is filtered by the content type
// and cut at the character limit (counted in UTF-16 units, as the text is shown). The text is
// mirrored into textComponent, and the placeholder is shown while the text is empty.
#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/reflect/field_codec.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace qz {

enum class InputContentType {
  Standard,       // anything
  IntegerNumber,  // digits, with a leading minus sign
  Alphanumeric,   // ASCII letters and digits
  Name,           // letters, single spaces and apostrophes; words start upper case
};
QZ_ENUM(InputContentType, "Standard", "IntegerNumber", "Alphanumeric", "Name");

class InputField : public Selectable {
 public:
  int characterLimit = 0;  // 0: no limit
  InputContentType contentType = InputContentType::Standard;
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Raises onValueChanged only when the text changes.
  void setText(const std::string& text);
  void setTextWithoutNotify(std::string text);

  // As the player replacing the whole text by typing: filtered and limited, then
  // onValueChanged and onEndEdit are raised (even when the result equals the old text).
  // False, changing nothing, when the field is not interactable.
  bool type(std::string_view typed);

  // What typing `typed` into an empty field of this kind leaves in it.
  static std::string filter(std::string_view typed, InputContentType type, int characterLimit);

  void awake() override;

  static void describe(TypeBuilder<InputField>& t);

 private:
  void refreshDisplay();
  void raiseChanged();

  std::string text_;
};

}  // namespace qz
