#include "platform/scene_io/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

std::string tooLarge(const std::string& name) {
  return name + ": more than " + std::to_string(kMaxJsonBytes) + " bytes; refused";
}

// The line of the bracket at `at`, counted as the scan below reads the text: a character after a
// backslash in a string is skipped, a newline there too. Only for a refusal's message.
int lineOf(std::string_view text, size_t at) {
  int line = 1;
  bool inString = false;
  for (size_t i = 0; i < at; ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    }
  }
  return line;
}

// The first line nesting past kMaxJsonDepth, or 0. Counts brackets outside strings; a bracket
// a string opens or leaves unbalanced is the parser's to report. Every file is scanned before it
// is parsed, so strings are skipped with memchr and lines are counted only for a refusal.
int lineTooDeep(std::string_view text) {
  int depth = 0;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* p = begin; p < end; ++p) {
    switch (*p) {
      case '"':
        // To the quote that ends the string: one after an even run of backslashes.
        for (;;) {
          const char* q = static_cast<const char*>(std::memchr(p + 1, '"', size_t(end - p - 1)));
          if (!q) return 0;
          const char* b = q;
          while (b > p + 1 && b[-1] == '\\') --b;
          p = q;
          if ((q - b) % 2 == 0) break;
        }
        break;
      case '[':
      case '{':
        if (++depth > kMaxJsonDepth) return lineOf(text, size_t(p - begin));
        break;
      case ']':
      case '}': --depth; break;
      default: break;
    }
  }
  return 0;
}

void briefInto(const nlohmann::json& v, std::string& out, size_t limit) {
  if (out.size() > limit) return;
  if (v.is_string()) {
    out += nlohmann::json(v.get_ref<const std::string&>().substr(0, limit)).dump();
  } else if (v.is_object()) {
    out += '{';
    for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
      if (it != v.begin()) out += ',';
      out += nlohmann::json(it.key().substr(0, limit)).dump() + ':';
      briefInto(*it, out, limit);
    }
    out += '}';
  } else if (v.is_array()) {
    out += '[';
    for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
      if (it != v.begin()) out += ',';
      briefInto(*it, out, limit);
    }
    out += ']';
  } else {
    out += v.dump();
  }
}
}  // namespace

std::string briefJson(const nlohmann::json& v, size_t limit) {
  std::string out;
  briefInto(v, out, limit);  // each level writes a bracket first, so this recurses at most `limit` deep
  if (out.size() > limit) out = out.substr(0, limit > 3 ? limit - 3 : 0) + "...";
  return out;
}

bool parseJson(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error) {
  out = nullptr;
  if (text.size() > kMaxJsonBytes) {
    error = tooLarge(name);
    return false;
  }
  if (const int line = lineTooDeep(text)) {
    error = name + ": line " + std::to_string(line) + ": nested more than " + std::to_string(kMaxJsonDepth) +
            " levels deep; refused";
    return false;
  }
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

namespace {
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

JsonFileRead readJsonFileIfPresent(const std::string& path, const std::string& name, nlohmann::json& out,
                                   std::string& error) {
  // One open, fstat and read: a scene reads dozens of small templates, where a separate existence
  // check and a stream with its own buffer cost more than parsing them. Non-blocking, so a pipe
  // in place of a file is not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (!isRegularFile(path)) return JsonFileRead::Missing;
    error = name + ": cannot be read (" + path + ")";
    return JsonFileRead::Refused;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return JsonFileRead::Missing;
  // Sized first, so a file too large is refused before it is read.
  if (st.st_size < 0 || size_t(st.st_size) > kMaxJsonBytes) {
    out = nullptr;
    error = tooLarge(name);
    return JsonFileRead::Refused;
  }
  // The text is only needed while it is parsed: one buffer per thread, kept for the next file.
  thread_local std::string text;
  const size_t size = size_t(st.st_size);
  if (text.size() < size) text.resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, text.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = name + ": cannot be read (" + path + ")";
      return JsonFileRead::Refused;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  return parseJson(std::string_view(text.data(), got), name, out, error) ? JsonFileRead::Ok : JsonFileRead::Refused;
}

bool readJsonFile(const std::string& path, const std::string& name, nlohmann::json& out, std::string& error) {
  switch (readJsonFileIfPresent(path, name, out, error)) {
    case JsonFileRead::Ok: return true;
    case JsonFileRead::Missing: error = name + ": cannot be read (" + path + ")"; return false;
    case JsonFileRead::Refused: return false;
  }
  return false;
}

}  // namespace qz
