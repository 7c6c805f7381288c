#include "platform/ui/input_field.h"

#include <algorithm>

#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(InputField) { InputField::describe(t); }

void InputField::describe(TypeBuilder<InputField>& t) {
  describeSelectable(t);
  t.field("text", &InputField::text_);
  t.field("characterLimit", &InputField::characterLimit);
  t.field("contentType", &InputField::contentType);
  t.field("textComponent", &InputField::textComponent);
  t.field("placeholder", &InputField::placeholder);
  t.method("setText", &InputField::setText);
}

namespace {

// Byte length of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes, so
// bad input still advances).
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Appends one typed character (a whole UTF-8 sequence) if the content type accepts it there.
void typeInto(std::string& out, std::string_view ch, InputContentType type) {
  const char c = ch[0];
  const bool ascii = ch.size() == 1;
  switch (type) {
    case InputContentType::Standard:
      out += ch;
      return;
    case InputContentType::IntegerNumber:
      if (isDigit(c) || (c == '-' && out.empty())) out += c;
      return;
    case InputContentType::Alphanumeric:
      if (ascii && (isAsciiLetter(c) || isDigit(c))) out += c;
      return;
    case InputContentType::Name: {
      const char prev = out.empty() ? ' ' : out.back();
      const bool wordStart = prev == ' ';
      if (c == ' ' || c == '\'') {
        // Separators only between letters: none leading, none doubled.
        if (!out.empty() && prev != ' ' && prev != '\'') out += c;
      } else if (ascii && isAsciiLetter(c)) {
        out += wordStart ? upper(c) : lower(c);
      } else if (!ascii) {
        out += ch;  // letters beyond ASCII are kept as typed
      }
      return;
    }
  }
}

}  // namespace

std::string InputField::filter(std::string_view typed, InputContentType type, int characterLimit) {
  std::string out;
  int units = 0;
  for (size_t i = 0; i < typed.size();) {
    const size_t n = std::min(sequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
    const int chUnits = n == 4 ? 2 : 1;  // beyond the basic plane a character takes two units
    if (characterLimit > 0 && units + chUnits > characterLimit) break;
    const size_t before = out.size();
    typeInto(out, typed.substr(i, n), type);
    if (out.size() != before) units += chUnits;
    i += n;
  }
  return out;
}

void InputField::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  refreshDisplay();
  raiseChanged();
}

void InputField::setTextWithoutNotify(std::string text) {
  text_ = std::move(text);
  refreshDisplay();
}

bool InputField::type(std::string_view typed) {
  if (!isInteractable()) return false;
  text_ = filter(typed, contentType, characterLimit);
  refreshDisplay();
  raiseChanged();
  const std::string ended = text_;
  onEndEdit.raise(ended);
  return true;
}

void InputField::raiseChanged() {
  // Handlers get a copy: one of them may set the text again while others still read theirs.
  const std::string now = text_;
  onValueChanged.raise(now);
}

void InputField::awake() { refreshDisplay(); }

void InputField::refreshDisplay() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Text* p = placeholder.get()) p->setEnabled(text_.empty());
}

}  // namespace qz
