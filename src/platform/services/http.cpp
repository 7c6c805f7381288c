/*
 * Runs GET requests one at a time on a worker thread and hands the results back on the thread that
 * calls poll(). get() stores the callback and queues a job; the worker fetches it and puts the
 * result in the finished list; poll() empties that list and runs the callbacks. Refused and
 * offline requests skip the worker but take the same way back, so get() itself does not run a
 * callback. The generation number ties cancelling together: work from before the last cancel is
 * dropped wherever it has got to.
 */
#include "platform/services/http.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/log.h"
#include "platform/services/url.h"

namespace qz {
namespace {

struct Job {
  Http::Request id = 0;
  std::string url;
  uint64_t generation = 0;
};

enum class Report { Warning, Debug, None };

struct Finished {
  Http::Request id = 0;
  std::string url;
  HttpResult result;
  Report report = Report::Warning;
};

// Everything below `mutex` is shared with the worker; the rest belongs to the main thread.
struct HttpState {
  std::map<Http::Request, Http::Callback> callbacks;
  Http::Request nextId = 1;
  bool offline = false;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<Finished> finished;
  bool stopping = false;
  std::thread worker;
  // Bumped by every cancel: a transfer started under an older generation aborts and is dropped.
  std::atomic<uint64_t> generation{0};
  std::atomic<long> connectTimeoutMs{Http::kConnectTimeoutMs};
  std::atomic<long> totalTimeoutMs{Http::kTotalTimeoutMs};

  ~HttpState() { stopWorker(); }

  // Raising the generation makes a running transfer abort at its next progress call, so join()
  // need not wait for the full timeout. Clearing `stopping` afterwards lets a later get() start a
  // new worker.
  void stopWorker() {
    if (!worker.joinable()) return;
    {
      std::lock_guard lock(mutex);
      stopping = true;
      ++generation;
    }
    wake.notify_all();
    worker.join();
    std::lock_guard lock(mutex);
    stopping = false;
    jobs.clear();
  }
};

HttpState& state() {
  static HttpState s;
  return s;
}

struct Transfer {
  std::string body;
  bool tooLarge = false;
  uint64_t generation = 0;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body in memory stays within the limit even when the server
  // announced no length.
  if (t->body.size() + n > Http::kMaxBodyBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->generation == state().generation.load() ? 0 : 1;
}

HttpResult fetch(CURL* curl, const Job& job) {
  Transfer transfer;
  transfer.generation = job.generation;
  char detail[CURL_ERROR_SIZE] = {};
  static const std::string userAgent = "QZDrive/" QZ_VERSION;

  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // isWebUrl() saw the first address only; this holds redirects to the same two protocols.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, state().connectTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, state().totalTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Http::kMaxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // curl calls the progress function only when this is 0, and cancelling a running transfer
  // depends on it.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  const CURLcode rc = curl_easy_perform(curl);

  HttpResult r;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  char* type = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
  // The handle keeps the error buffer pointer; it must not outlive this frame.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

  // Tested first because stopping in onBody() also makes curl report a write error, which would
  // hide the real reason.
  if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    r.error = fmt::format("response body larger than the {} MB limit", Http::kMaxBodyBytes / (1024 * 1024));
  } else if (rc != CURLE_OK) {
    r.error = detail[0] ? fmt::format("{} ({})", curl_easy_strerror(rc), detail) : curl_easy_strerror(rc);
  } else if (r.status < 200 || r.status > 299) {
    r.error = fmt::format("HTTP status {}", r.status);
    // The body of an error status is kept for the caller, though `ok` stays false.
    r.body = std::move(transfer.body);
  } else {
    r.ok = true;
    r.body = std::move(transfer.body);
  }
  return r;
}

void workerLoop() {
  HttpState& s = state();
  CURL* curl = nullptr;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(s.mutex);
      s.wake.wait(lock, [&] { return s.stopping || !s.jobs.empty(); });
      // Stopping wins over waiting jobs; stopWorker() clears those after the join.
      if (s.stopping) break;
      job = std::move(s.jobs.front());
      s.jobs.pop_front();
    }
    if (!curl) curl = curl_easy_init();
    HttpResult result;
    if (curl)
      result = fetch(curl, job);
    else
      result.error = "could not create an HTTP transfer";
    std::lock_guard lock(s.mutex);
    // The check and the push share the lock under which cancelAll() raises the generation, so a
    // cancelled result cannot slip into the list after it was cleared.
    if (job.generation == s.generation.load())
      s.finished.push_back({job.id, std::move(job.url), std::move(result), Report::Warning});
  }
  if (curl) curl_easy_cleanup(curl);
}

// A request that never reaches the worker still answers from poll(), like every other.
void finishNow(Http::Request id, std::string url, std::string error, Report report) {
  HttpState& s = state();
  HttpResult r;
  r.error = std::move(error);
  std::lock_guard lock(s.mutex);
  s.finished.push_back({id, std::move(url), std::move(r), report});
}

}  // namespace

Http::Request Http::get(std::string url, Callback done) {
  HttpState& s = state();
  const Request id = s.nextId++;
  // Registered before the job is queued, and kept on the calling side; the worker handles just the
  // id.
  s.callbacks.emplace(id, std::move(done));

  if (!isWebUrl(url)) {
    Log::warning("Http: refused to fetch '{}': only absolute http:// or https:// URLs", printableUrl(url));
    finishNow(id, std::move(url), "invalid URL", Report::None);
    return id;
  }
  if (s.offline) {
    finishNow(id, std::move(url), "offline", Report::Debug);
    return id;
  }

  static std::once_flag curlReady;
  // Global set-up has to be finished before the worker makes its first curl call.
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!s.worker.joinable()) s.worker = std::thread(workerLoop);
  {
    std::lock_guard lock(s.mutex);
    s.jobs.push_back({id, std::move(url), s.generation.load()});
  }
  s.wake.notify_one();
  return id;
}

void Http::poll() {
  HttpState& s = state();
  std::vector<Finished> ready;
  {
    std::lock_guard lock(s.mutex);
    // Taking the whole list lets callbacks run without the lock, so they may call get() or
    // cancelAll(). A request that finishes meanwhile waits for the next poll().
    ready.swap(s.finished);
  }
  for (Finished& f : ready) {
    // A callback earlier in this batch may have cancelled the rest.
    auto it = s.callbacks.find(f.id);
    if (it == s.callbacks.end()) continue;
    // Moved out and erased before the call, so a callback that cancels everything does not destroy
    // itself while running, and pending() no longer counts it.
    Callback done = std::move(it->second);
    s.callbacks.erase(it);
    if (!f.result.ok && f.report == Report::Warning)
      Log::warning("Http: GET {} failed: {}", printableUrl(f.url), f.result.error);
    else if (!f.result.ok && f.report == Report::Debug)
      Log::debug("Http: GET {} failed: {}", printableUrl(f.url), f.result.error);
    if (done) done(f.result);
  }
}

void Http::cancelAll() {
  HttpState& s = state();
  {
    std::lock_guard lock(s.mutex);
    ++s.generation;
    s.jobs.clear();
    s.finished.clear();
  }
  // The callbacks are dropped without being called, so a caller waiting for an answer gets none.
  s.callbacks.clear();
}

void Http::shutdown() {
  cancelAll();
  state().stopWorker();
}

void Http::setTimeouts(long connectMs, long totalMs) {
  // Zero or less restores the default. fetch() reads both values as it begins, so a transfer
  // already running keeps its old ones.
  state().connectTimeoutMs = connectMs > 0 ? connectMs : kConnectTimeoutMs;
  state().totalTimeoutMs = totalMs > 0 ? totalMs : kTotalTimeoutMs;
}

// Looked at in get() alone: jobs already queued still go out.
void Http::setOffline(bool offline) { state().offline = offline; }
bool Http::offline() { return state().offline; }
size_t Http::pending() { return state().callbacks.size(); }

// Counts results waiting for poll(), not a running total, so it falls back to zero once they are
// collected or cancelled.
size_t Http::completed() {
  HttpState& s = state();
  std::lock_guard lock(s.mutex);
  return s.finished.size();
}

}  // namespace qz
