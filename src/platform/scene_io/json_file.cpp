#include "platform/scene_io/json_file.h"

#include <fstream>
#include <sstream>

namespace qz {

namespace {
// Runs only after a failed parse, to learn where and why it failed.
class SyntaxErrorFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string message;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    message = ex.what();
    return false;
  }
};
}  // namespace

bool parseJson(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error) {
  out = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!out.is_discarded()) return true;
  SyntaxErrorFinder finder;
  nlohmann::json::sax_parse(text.begin(), text.end(), &finder, nlohmann::json::input_format_t::json, true);
  // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
  std::string what = finder.message;
  if (const size_t at = what.find(" at line "); at != std::string::npos) what = what.substr(at + 4);
  else if (const size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
  if (what.empty()) what = "not valid JSON";
  error = name + ": " + what;
  out = nullptr;
  return false;
}

bool readJsonFile(const std::string& path, const std::string& name, nlohmann::json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = name + ": cannot be read (" + path + ")";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseJson(text.str(), name, out, error);
}

}  // namespace qz
