#include "feeds/http/http_fetcher.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "feeds/http/gzip_sample.h"
#include "feeds/http/local_http_server.h"
#include "shared/failure.h"

namespace linewatch {
namespace {

using Connection = LocalHttpServer::Connection;
using Script = LocalHttpServer::Script;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;

/// Fetches as the program does, from a thread of its own.
Outcome<HttpResponse> fetch(const HttpRequest& request) {
  Outcome<std::shared_ptr<HttpFetcher>> fetcher = loadHttpFetcher();
  if (!fetcher) return fetcher.error();
  return std::async(std::launch::async, [&] { return (*fetcher)->fetch(request); }).get();
}

std::string bodyText(const Outcome<HttpResponse>& response) {
  return response ? std::string(response->body.begin(), response->body.end()) : sentenceOf(response.error());
}

std::string whyNot(const Outcome<HttpResponse>& outcome) {
  return outcome ? "it succeeded" : sentenceOf(outcome.error());
}

std::size_t entriesOf(const char* folder) {
  using Entries = std::filesystem::directory_iterator;
  return static_cast<std::size_t>(std::distance(Entries(folder), Entries()));
}

constexpr char kHeaderStart[] = "HTTP/1.1 200 OK\r\nConnection: close\r\n";

TEST(HttpFetcher, AsksWithTheValidatorsOfTheCachedCopy) {
  const LocalHttpServer server([](Connection& connection) {
    const bool isCached = connection.request().find("If-None-Match: \"v1\"\r\n") != std::string::npos &&
                          connection.request().find("If-Modified-Since: Tue, 24 Nov 2026 08:00:00 GMT\r\n") !=
                              std::string::npos;
    connection.write(isCached
                         ? httpAnswer("304 Not Modified", "ETag: \"v1\"\r\nCache-Control: max-age=30\r\n", "")
                         : httpAnswer("200 OK",
                                      "ETag: \"v1\"\r\nLast-Modified: Tue, 24 Nov 2026 08:00:00 GMT\r\n"
                                      "Cache-Control: max-age=60\r\n",
                                      "bytes"));
  });
  const auto first = fetch({.url = server.url()});
  ASSERT_TRUE(first) << whyNot(first);
  EXPECT_FALSE(first->notModified);
  EXPECT_EQ(bodyText(first), "bytes");
  EXPECT_EQ(first->maxAge, Seconds(60));

  const auto second = fetch({.url = server.url(), .etag = first->etag, .lastModified = first->lastModified});
  ASSERT_TRUE(second) << whyNot(second);
  EXPECT_TRUE(second->notModified);
  EXPECT_TRUE(second->body.empty());
  EXPECT_EQ(second->maxAge, Seconds(30));
}

TEST(HttpFetcher, SaysWhoAsksAndForWhat) {
  const LocalHttpServer server(always(httpAnswer("200 OK", "Content-Encoding: gzip\r\n", gzip("hello"))));
  EXPECT_EQ(bodyText(fetch({.url = server.url("/a b?c=d#e")})), "hello");
  EXPECT_THAT(server.requests(),
              ElementsAre(AllOf(HasSubstr("GET /a%20b?c=d HTTP/1.1\r\n"),
                                HasSubstr("Accept-Encoding: gzip\r\n"), HasSubstr("User-Agent: LineWatch/"),
                                Not(HasSubstr("If-")), Not(HasSubstr("Authorization")))));
}

/// An answer that must be refused, and the failure it gives.
struct Misbehaviour {
  std::string name;
  Script script;
  FailureCode code;
  const char* why;
};

std::ostream& operator<<(std::ostream& out, const Misbehaviour& row) { return out << row.name; }

constexpr std::size_t kBodyLimit = 100'000;

Script startThenForever(std::string start, std::string piece, std::chrono::milliseconds pause = {}) {
  return [start, piece, pause](Connection& connection) {
    connection.write(start);
    connection.writeForever(piece, pause);
  };
}

Script packed(const std::string& body) {
  return always(httpAnswer("200 OK", "Content-Encoding: gzip\r\n", body));
}

Script redirecting(const std::string& location) {
  return always(httpAnswer("302 Found", "Location: " + location + "\r\n", ""));
}

std::vector<Misbehaviour> statuses() {
  std::vector<Misbehaviour> rows;
  const auto add = [&rows](const char* status, FailureCode code, const char* why) {
    rows.push_back({"status " + std::string(status), always(httpAnswer(status, "", "sorry")), code, why});
  };
  add("401 Unauthorized", FailureCode::keyWanted, "does not accept the key (status 401)");
  add("403 Forbidden", FailureCode::keyWanted, "does not accept the key (status 403)");
  add("404 Not Found", FailureCode::notFound, "no such document (status 404)");
  add("410 Gone", FailureCode::notFound, "no such document (status 410)");
  add("429 Too Many Requests", FailureCode::unreachable, "asked too often (status 429)");
  add("503 Busy", FailureCode::unreachable, "answers with status 503");
  add("400 Bad Request", FailureCode::refused, "answers with status 400");
  add("206 Partial Content", FailureCode::refused, "answers with status 206");
  add("304 Not Modified", FailureCode::malformed, "was not asked whether");
  return rows;
}

std::vector<Misbehaviour> misbehaviours() {
  const std::string start = kHeaderStart;
  const std::string text = "a text that is packed, and long enough to be worth it, worth it, worth it";
  std::string wrongCheckSum = gzip(text);
  wrongCheckSum[wrongCheckSum.size() - 8] ^= 1;
  const auto silent = [](Connection& connection) { connection.awaitClose(); };
  std::vector<Misbehaviour> rows = {
      {"no answer", silent, FailureCode::timedOut, "it took too long"},
      {"a connection that closes at once", [](Connection&) {}, FailureCode::unreachable, "without an answer"},
      {"no HTTP", always("what?\r\n\r\n"), FailureCode::malformed, "not HTTP"},
      {"an endless header", startThenForever(start, "X-Filler: more\r\n"), FailureCode::tooLarge, "header"},
      {"an endless header line", startThenForever(start + "X: ", std::string(5000, 'x')),
       FailureCode::tooLarge, "header"},
      {"endless interim answers", startThenForever("", "HTTP/1.1 100 Continue\r\n\r\n"),
       FailureCode::tooLarge, "header"},
      {"a header that trickles", startThenForever(start, "X: y\r\n", std::chrono::milliseconds(10)),
       FailureCode::timedOut, "it took too long"},
      {"an endless body", startThenForever(start + "\r\n", std::string(65536, 'x')), FailureCode::tooLarge,
       "larger than 100000 bytes"},
      {"endless empty chunks of padding",
       startThenForever(start + "Transfer-Encoding: chunked\r\n\r\n1;", std::string(5000, 'x')),
       FailureCode::tooLarge, "larger than 100000 bytes"},
      {"a body that trickles", startThenForever(start + "\r\n", "x", std::chrono::milliseconds(1)),
       FailureCode::timedOut, "it took too long"},
      {"endless trailers",
       startThenForever(start + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n", "X: y\r\n"),
       FailureCode::tooLarge, "header"},
      {"a length beyond the limit", always(start + "Content-Length: 100001\r\n\r\n"), FailureCode::tooLarge,
       "larger than 100000 bytes"},
      {"a negative length", always(start + "Content-Length: -1\r\n\r\nx"), FailureCode::malformed,
       "not HTTP"},
      {"a body shorter than its length", always(start + "Content-Length: 100\r\n\r\nfew"),
       FailureCode::unreachable, "cut off"},
      {"a body without its last chunk", always(start + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"),
       FailureCode::unreachable, "cut off"},
      {"a cut gzip stream with its length", packed(gzip(text).substr(0, 40)), FailureCode::malformed,
       "gzip stream is cut off"},
      {"a cut gzip stream that the close ends",
       always(start + "Content-Encoding: gzip\r\n\r\n" + gzip(text).substr(0, 40)), FailureCode::malformed,
       "gzip stream is cut off"},
      {"gzip of nothing at all", packed(""), FailureCode::malformed, "gzip stream is cut off"},
      {"a wrong check sum", packed(wrongCheckSum), FailureCode::malformed, "gzip stream is damaged"},
      {"garbage after gzip", packed(gzip(text) + "garbage"), FailureCode::malformed,
       "gzip stream is damaged"},
      {"no gzip", packed("no gzip"), FailureCode::malformed, "gzip stream is damaged"},
      {"a gzip bomb that goes on",
       startThenForever(start + "Content-Encoding: gzip\r\n\r\n" + gzip(std::string(1'000'000, '\0')), "x",
                        std::chrono::milliseconds(1)),
       FailureCode::tooLarge, "unpacks to more than 100000 bytes"},
      {"another packing", always(httpAnswer("200 OK", "Content-Encoding: br\r\n", "x")),
       FailureCode::malformed, "content encoding"},
      {"packing twice", always(httpAnswer("200 OK", "Content-Encoding: gzip, gzip\r\n", gzip(gzip(text)))),
       FailureCode::malformed, "content encoding"},
      {"another transfer encoding", always(start + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n"),
       FailureCode::malformed, "transfer encoding"},
      {"a redirect to nowhere", always(httpAnswer("302 Found", "", "")), FailureCode::malformed,
       "none of http or https"},
      {"a redirect to a file", redirecting("file:///etc/passwd"), FailureCode::malformed,
       "none of http or https"},
      {"a redirect to another protocol", redirecting("ftp://127.0.0.1/feed"), FailureCode::malformed,
       "none of http or https"},
      {"a redirect in a circle", redirecting("/feed"), FailureCode::malformed,
       "redirects more than 10 times"},
      {"a redirect to another host with the key", redirecting("http://other.invalid/?key=q%75ery-secret"),
       FailureCode::malformed, "to another one, other.invalid, with the key"},
      {"a redirect to a host that is named like the key", redirecting("http://query-secret.invalid/"),
       FailureCode::malformed, "to another one, ***.invalid, with the key"},
      {"a redirect to a host with a control character", redirecting("http://ho\x01st/"),
       FailureCode::malformed, "none of http or https"},
  };
  for (Misbehaviour& row : statuses()) rows.push_back(std::move(row));
  return rows;
}

class Misbehaving : public testing::TestWithParam<Misbehaviour> {};

TEST_P(Misbehaving, FailsInItsTimeAndLeavesNothingBehind) {
  ASSERT_TRUE(loadHttpFetcher());
  const std::size_t threads = entriesOf("/proc/self/task");
  const std::size_t files = entriesOf("/proc/self/fd");
  std::size_t bytesWritten = 0;
  std::size_t requests = 0;
  {
    const LocalHttpServer server([&bytesWritten](Connection& connection) {
      GetParam().script(connection);
      bytesWritten += connection.bytesWritten();
    });
    std::string url = server.url("/feed?plain=url-secret#fragment-secret");
    url.insert(url.find("//") + 2, "user-secret:password-secret@");
    const auto start = std::chrono::steady_clock::now();
    const auto response = fetch({.url = url,
                                 .timeout = Seconds(0.3),
                                 .maximumBytes = kBodyLimit,
                                 .headers = {{"X-Key", "header-secret"}},
                                 .query = {{"key", "query-secret"}}});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_FALSE(response);
    EXPECT_EQ(failureCodeOf(response.error()), GetParam().code) << whyNot(response);
    EXPECT_THAT(whyNot(response), AllOf(HasSubstr(GetParam().why), Not(HasSubstr("secret"))));
    requests = server.requests().size();
  }
  // The server has ended: the client closed every connection, and asked for nothing more.
  EXPECT_LE(requests, 11U);
  EXPECT_LT(bytesWritten, std::size_t{20} << 20U);
  EXPECT_EQ(entriesOf("/proc/self/task"), threads);
  EXPECT_EQ(entriesOf("/proc/self/fd"), files);
}

std::string testNameOf(const testing::TestParamInfo<Misbehaviour>& row) {
  std::string name = row.param.name;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(HttpFetcher, Misbehaving, testing::ValuesIn(misbehaviours()), testNameOf);

TEST(HttpFetcher, AcceptsUnusualButCompleteAnswers) {
  const std::string start = kHeaderStart;
  struct Row {
    const char* name;
    std::string answer;
    std::string body;
  };
  for (const Row& row :
       {Row{"an empty body", httpAnswer("200 OK", "", ""), ""},
        Row{"a web page", httpAnswer("200 OK", "Content-Type: text/html\r\n", "<html>"), "<html>"},
        Row{"a body that the close ends", "HTTP/1.0 200 OK\r\n\r\nold", "old"},
        Row{"chunks", start + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1\r\nc\r\n0\r\n\r\n", "abc"},
        Row{"an interim answer first",
            "HTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n" + httpAnswer("200 OK", "", "y"), "y"},
        Row{"more bytes than the length says", start + "Content-Length: 3\r\n\r\nabcdef", "abc"},
        Row{"two gzip members", httpAnswer("200 OK", "Content-Encoding: x-gzip\r\n", gzip("a") + gzip("b")),
            "ab"},
        Row{"as much as the limit", httpAnswer("200 OK", "", std::string(1000, 'x')),
            std::string(1000, 'x')}}) {
    SCOPED_TRACE(row.name);
    const LocalHttpServer server(always(row.answer));
    const auto response = fetch({.url = server.url(), .maximumBytes = 1000});
    EXPECT_TRUE(response);
    EXPECT_EQ(bodyText(response), row.body);
  }
}

TEST(HttpFetcher, ReportsRetryAfter) {
  const std::string date = "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n";
  for (const std::string retry : {"Retry-After: 120\r\n", "Retry-After: Sun, 06 Nov 1994 08:51:37 GMT\r\n"}) {
    for (const std::string status : {"429 Too Many", "503 Busy"}) {
      // The body never comes, and is not waited for.
      const LocalHttpServer server([&](Connection& connection) {
        connection.write("HTTP/1.1 " + status + "\r\nContent-Length: 9\r\n" + date + retry + "\r\n");
        connection.awaitClose();
      });
      const auto response = fetch({.url = server.url()});
      ASSERT_FALSE(response);
      EXPECT_EQ(retryAfterOf(response.error()), Seconds(120));
      EXPECT_EQ(httpStatusOf(response.error()), std::stoi(status));
    }
  }
}

TEST(HttpFetcher, SaysWhyNoServerAnswers) {
  int port = 0;
  {
    const LocalHttpServer closed([](Connection&) {});
    port = std::stoi(closed.url("").substr(closed.url("").rfind(':') + 1));
  }
  const std::string address = "127.0.0.1:" + std::to_string(port);
  const auto refused = fetch({.url = "http://user:secret@" + address + "/?key=secret"});
  EXPECT_EQ(whyNot(refused), "it cannot be fetched: Connection refused");
  EXPECT_EQ(failureCodeOf(refused.error()), FailureCode::unreachable);
  for (const char* url :
       {"http://", "http://no host/", "http://127.0.0.1:99999/", "file:///etc/passwd", ""}) {
    const auto invalid = fetch({.url = url});
    EXPECT_THAT(whyNot(invalid), HasSubstr("no address of a server")) << url;
    EXPECT_EQ(failureCodeOf(invalid.error()), FailureCode::invalid) << url;
  }
}

TEST(HttpFetcher, ConnectsSecurelyOrNotAtAll) {
  const LocalHttpServer plain(always("HTTP/1.1 200 OK\r\n\r\n"));
  std::string url = plain.url();
  const auto response = fetch({.url = url.insert(4, "s"), .timeout = Seconds(5)});
  EXPECT_EQ(failureCodeOf(response.error()), FailureCode::unreachable);
  EXPECT_THAT(whyNot(response), HasSubstr("no secure connection"));
}

TEST(HttpFetcher, EndsPromptlyWhenItIsStopped) {
  for (const bool answers : {true, false}) {
    std::stop_source stop;
    std::chrono::steady_clock::time_point stopped;
    const LocalHttpServer server([&](Connection& connection) {
      // By then the client waits for the server, and for no timer of its own.
      if (!answers) connection.closesWithin(std::chrono::milliseconds(300));
      stopped = std::chrono::steady_clock::now();
      stop.request_stop();
      if (answers) connection.writeForever("x", std::chrono::milliseconds(1));
      connection.awaitClose();
    });
    const HttpRequest request{.url = server.url(), .timeout = Seconds(600), .stop = stop.get_token()};
    const auto response = fetch(request);
    EXPECT_EQ(failureCodeOf(response.error()), FailureCode::cancelled);
    EXPECT_THAT(whyNot(response), HasSubstr("no longer wanted"));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(250));
    EXPECT_EQ(failureCodeOf(fetch(request).error()), FailureCode::cancelled) << "stopped before it began";
    EXPECT_THAT(server.requests(), SizeIs(1));
  }
}

TEST(HttpFetcher, FetchesOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 8;
  const LocalHttpServer server(always(httpAnswer("200 OK", "", "bytes")));
  std::vector<std::future<std::string>> bodies;
  for (int i = 0; i < kThreads; ++i)
    bodies.push_back(
        std::async(std::launch::async, [&server] { return bodyText(fetch({.url = server.url()})); }));
  for (auto& body : bodies) EXPECT_EQ(body.get(), "bytes");
}

constexpr char kKeyHeader[] = "X-Key: header-secret";
constexpr char kKeyUser[] = "Authorization: Basic dXNlcjpwYXNzd29yZA==";

HttpRequest withKeys(std::string url) {
  url.insert(url.find("//") + 2, "user:password@");
  return {.url = url, .headers = {{"X-Key", "header-secret"}}, .query = {{"key", "query secret"}}};
}

TEST(HttpFetcher, SendsKeysToTheServerOfTheUrl) {
  std::string absolute;
  const LocalHttpServer server([&absolute](Connection& connection) {
    const std::string& request = connection.request();
    connection.write(request.starts_with("GET /end") ? httpAnswer("200 OK", "", "moved here")
                     : request.starts_with("GET /new")
                         ? httpAnswer("302 Found", absolute, "")
                         : httpAnswer("302 Found", "Location: new?a=b\r\n", ""));
  });
  absolute = "Location: " + server.url("/end?key=given") + "\r\n";
  EXPECT_EQ(bodyText(fetch(withKeys(server.url("/old")))), "moved here");
  const auto hasKeys = AllOf(HasSubstr(kKeyHeader), HasSubstr(kKeyUser));
  EXPECT_THAT(server.requests(), ElementsAre(AllOf(HasSubstr("GET /old?key=query+secret "), hasKeys),
                                             AllOf(HasSubstr("GET /new?a=b&key=query+secret "), hasKeys),
                                             AllOf(HasSubstr("GET /end?key=given "), hasKeys)));
}

TEST(HttpFetcher, SendsKeysToNoOtherServer) {
  const auto hasNoKey = AllOf(Not(HasSubstr("key")), Not(HasSubstr("X-Key")), Not(HasSubstr("secret")),
                              Not(HasSubstr("Basic")));
  // It redirects once more within itself.
  const LocalHttpServer second([](Connection& connection) {
    connection.write(connection.request().starts_with("GET /end")
                         ? httpAnswer("200 OK", "", "elsewhere")
                         : httpAnswer("302 Found", "Location: /end\r\n", ""));
  });
  std::string withUser = second.url("/other");
  withUser.insert(7, "other:user@");
  for (const std::string& location : {second.url("/other"), second.otherUrl("/other"), withUser}) {
    const LocalHttpServer first(redirecting(location));
    EXPECT_EQ(bodyText(fetch(withKeys(first.url("/start")))), "elsewhere");
    EXPECT_THAT(first.requests(), ElementsAre(HasSubstr(kKeyHeader)));
  }
  EXPECT_THAT(second.requests(), AllOf(SizeIs(6), testing::Each(hasNoKey)));
}

TEST(HttpFetcher, SendsKeysToNoOtherHostOfTheSamePort) {
  std::string other;
  const LocalHttpServer server([&other](Connection& connection) {
    connection.write(connection.request().starts_with("GET /end") ? httpAnswer("200 OK", "", "elsewhere")
                                                                  : httpAnswer("302 Found", other, ""));
  });
  other = "Location: " + server.otherUrl("/end") + "\r\n";
  EXPECT_EQ(bodyText(fetch(withKeys(server.url()))), "elsewhere");
  EXPECT_THAT(server.requests(),
              ElementsAre(HasSubstr(kKeyHeader), AllOf(HasSubstr("GET /end "), Not(HasSubstr("X-Key")))));
}

TEST(HttpFetcher, SendsNoKeysAfterAnotherServerRedirectsBack) {
  std::string back;
  const LocalHttpServer first([&](Connection& connection) {
    connection.write(connection.request().starts_with("GET /end") ? httpAnswer("200 OK", "", "back")
                                                                  : httpAnswer("302 Found", back, ""));
  });
  const LocalHttpServer second(redirecting(first.url("/end")));
  back = "Location: " + second.url() + "\r\n";
  EXPECT_EQ(bodyText(fetch(withKeys(first.url()))), "back");
  EXPECT_THAT(first.requests(),
              ElementsAre(HasSubstr(kKeyHeader), AllOf(HasSubstr("GET /end "), Not(HasSubstr("X-Key")))));
}

TEST(HttpFetcher, SendsNoKeyWithALineBreak) {
  const LocalHttpServer server(always(httpAnswer("200 OK", "", "bytes")));
  for (const NameAndValue& key : {NameAndValue{"X-Key", "a\r\nX-Other: b"},
                                  NameAndValue{"X: y\r\nX-Key", "a"}, NameAndValue{"", "a"}}) {
    const auto response = fetch({.url = server.url(), .headers = {key}});
    ASSERT_FALSE(response);
    EXPECT_EQ(failureCodeOf(response.error()), FailureCode::invalid);
  }
  EXPECT_EQ(bodyText(fetch({.url = server.url(), .headers = {{"X-Key", ""}}})), "bytes");
  EXPECT_THAT(server.requests(), ElementsAre(HasSubstr("X-Key:\r\n")));
}

TEST(HttpFetcher, GoesThroughTheProxyOfTheEnvironment) {
  const LocalHttpServer proxy(always(httpAnswer("200 OK", "", "by proxy")));
  setenv("http_proxy", proxy.url("").c_str(), 1);
  EXPECT_EQ(bodyText(fetch({.url = "http://agency.invalid/feed"})), "by proxy");
  unsetenv("http_proxy");
  EXPECT_THAT(proxy.requests(), ElementsAre(HasSubstr("GET http://agency.invalid/feed HTTP/1.1")));
}

}  // namespace
}  // namespace linewatch
