#include "feeds/transit_feeds.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "feeds/alerts/alerts_sketch.h"
#include "feeds/user_favorites.h"
#include "platform/recording_log.h"
#include "platform/transit_storage_line_item.h"
#include "shared/failure.h"
#include "simulation/simulated_platform.h"
#include "temporary_folder.h"

namespace linewatch {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A server that answers as it is told to and notes what it was asked.
class ScriptedServer final : public HttpFetcher {
 public:
  Outcome<HttpResponse> fetch(const HttpRequest& request) override {
    requests.push_back(request);
    return answer;
  }

  Outcome<HttpResponse> answer = HttpResponse{};
  std::vector<HttpRequest> requests;
};

HttpResponse body(const FeedSketch& feed, std::string etag = {}) {
  const std::string bytes = bytesOf(feed);
  return {.body = Bytes(bytes.begin(), bytes.end()), .etag = std::move(etag)};
}

AlertSketch alertOf(std::string route, std::string header) {
  return {.id = header, .selectors = {{.route = std::move(route)}}, .header = {{header, ""}}};
}

class TransitFeedsTest : public testing::Test {
 protected:
  void SetUp() override { installPlatform(platform_); }
  void TearDown() override { installPlatform(nullptr); }

  /// A feed in files, with the routes 1 and 2.
  StoredFeed feed(const std::string& name, const FeedSketch& alerts) {
    const auto folder = folder_.path() / name;
    std::filesystem::create_directories(folder);
    writeFile(folder / "routes.txt", "route_id,route_short_name\n1," + name + " one\n2," + name + " two\n");
    writeFile(folder / "alerts.pb", bytesOf(alerts));
    return {name, folder.string(), (folder / "alerts.pb").string()};
  }

  static TransitFeeds::Source always(const std::vector<StoredFeed>& feeds) {
    return [feeds] { return feeds; };
  }

  std::shared_ptr<FeedDocuments> documents(std::shared_ptr<FeedCache> cache = nullptr) {
    return std::make_shared<FeedDocuments>(
        std::move(cache), [this] { return now_; },
        [this]() -> Outcome<std::shared_ptr<HttpFetcher>> { return std::shared_ptr<HttpFetcher>(server_); });
  }
  std::shared_ptr<FeedCache> cache() {
    return std::make_shared<FeedCache>(makeCacheDatabase(*StateDirectories::under(folder_.path()), log_));
  }

  /// The lines with the titles of their incidents, or the sentence of the error.
  std::vector<std::string> lines(TransitFeeds& feeds, const std::vector<MapItemIdentifier>& identifiers) {
    const auto items = feeds.lineItems(identifiers, now_);
    if (!items) return {sentenceOf(items.error())};
    std::vector<std::string> all;
    for (const SharedLineItem& item : *items) {
      std::string& line = all.emplace_back(item->name() + ":");
      for (const SharedIncident& incident : item->incidents()) line += " " + incident->title().value_or("-");
    }
    return all;
  }
  /// The ids of a feed's alerts, or the sentence of the error.
  static std::string ids(const Outcome<SharedAlertsMessage>& message) {
    if (!message) return sentenceOf(message.error());
    std::string all;
    for (const auto& entity : (*message)->entities()) all.append(entity.id).append(" ");
    return all;
  }

  TemporaryFolder folder_;
  RecordingLog log_;
  Date now_{Seconds(1'700'000'000)};
  std::shared_ptr<ScriptedServer> server_ = std::make_shared<ScriptedServer>();
  std::shared_ptr<simulation::SimulatedPlatform> platform_ = simulation::SimulatedPlatform::make();
};

MapItemIdentifier line(const char* feed, const char* route) { return {stableMuid(feed, route)}; }

TEST_F(TransitFeedsTest, AnswersInTheOrderAskedWithWhatTheOwnFeedSays) {
  TransitFeeds feeds(always({feed("bus", {.alerts = {alertOf("1", "Works"), alertOf("1", "Strike")}}),
                             feed("rail", {.alerts = {alertOf("2", "Storm")}, .timestamp = 0})}),
                     documents(), {});
  EXPECT_THAT(lines(feeds, {line("rail", "2"), {7}, line("bus", "1"), line("rail", "1"), line("rail", "2")}),
              ElementsAre("rail two: Storm", "bus one: Works Strike", "rail one:", "rail two: Storm"));
  const auto states = feeds.alertsStates();
  ASSERT_EQ(states.size(), 2U);
  EXPECT_EQ(states[0].written, Date(Seconds(1000)));
  EXPECT_EQ(states[1].written, std::nullopt);

  EXPECT_THAT(lines(feeds, {line("bus", "2")}), ElementsAre("bus two:"));
  EXPECT_EQ(feeds.alertsStates().size(), 1U) << "the other feed was not read";
  EXPECT_THAT(lines(feeds, {}), IsEmpty());
}

TEST_F(TransitFeedsTest, FollowsTheFeedsThatAreShown) {
  const StoredFeed bus = feed("bus", {.alerts = {alertOf("1", "Works")}});
  Outcome<std::vector<StoredFeed>> shown = std::vector<StoredFeed>{bus};
  TransitFeeds feeds([&] { return shown; }, documents(), {});
  const std::vector both{line("bus", "1"), line("rail", "2")};
  EXPECT_THAT(lines(feeds, both), ElementsAre("bus one: Works"));
  shown = std::vector<StoredFeed>{feed("rail", {}), bus};
  EXPECT_THAT(lines(feeds, both), ElementsAre("bus one: Works", "rail two:"));
  shown = failure("state database", "", "locked");
  EXPECT_THAT(lines(feeds, both), ElementsAre("state database: locked"));
  shown = std::vector<StoredFeed>{bus};
  EXPECT_THAT(lines(feeds, {line("bus", "1"), {unreadFavorites()}}), ElementsAre(HasSubstr("not be read")));
  EXPECT_THAT(lines(feeds, both), ElementsAre("bus one: Works"));
}

TEST_F(TransitFeedsTest, TellsWhichLinesHaveAnIncident) {
  const AlertSketch works{
      .id = "works", .selectors = {{.route = "2"}, {.route = "1"}}, .header = {{"Works", ""}}};
  TransitFeeds feeds(always({feed("bus", {.alerts = {alertOf("1", "Strike"), works}}),
                             feed("rail", {.alerts = {alertOf("2", "Storm")}})}),
                     documents(), {});
  const std::vector<std::uint64_t> muids{stableMuid("bus", "works"), stableMuid("rail", "Storm"), 7};
  const auto namesOf = [&](std::uint64_t muid) {
    std::string names;
    const auto linesOf = feeds.linesWithIncidents(muids);
    for (const auto& found : linesOf.at(muid)) names += found->name + ". ";
    return names;
  };
  EXPECT_EQ(namesOf(muids[0]), "") << "nothing was read";
  lines(feeds, {line("bus", "1")});
  EXPECT_EQ(namesOf(muids[0]), "bus one. bus two. ");
  EXPECT_EQ(namesOf(muids[1]), "") << "this feed was not";
  EXPECT_EQ(namesOf(7), "");
}

TEST_F(TransitFeedsTest, AnswersAtOnceWhatNeedsNoWaitingWhileLinesAreLookedThrough) {
  StoredFeed city = feed("city", {.alerts = {{.id = "storm", .selectors = {{.type = 3}}}}});
  std::string routes = "route_id,route_type\n";
  for (int route = 0; route < 50'000; ++route) routes += std::to_string(route) + ",3\n";
  writeFile(std::filesystem::path(city.gtfs) / "routes.txt", routes);
  TransitFeeds feeds(always({city}), documents(), {});
  ASSERT_THAT(lines(feeds, {line("city", "1")}), ElementsAre(HasSubstr("1: ")));

  using Clock = std::chrono::steady_clock;
  std::atomic<bool> isDone = false;
  Clock::duration whole{}, longestWait{};
  std::thread thread([&] {
    const auto start = Clock::now();
    const std::uint64_t storm = stableMuid("city", "storm");
    EXPECT_EQ(feeds.linesWithIncidents({&storm, 1}).at(storm).size(), 50'000U);
    whole = Clock::now() - start;
    isDone = true;
  });
  while (!isDone) {
    const auto start = Clock::now();
    EXPECT_EQ(feeds.alertsStates().size(), 1U);
    longestWait = std::max(longestWait, Clock::now() - start);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread.join();
  EXPECT_LT(longestWait, whole / 2);
}

TEST_F(TransitFeedsTest, WhatIsNotKnownIsAnErrorAndNoGoodService) {
  const StoredFeed good = feed("good", {});
  StoredFeed silent = feed("silent", {}), broken = feed("broken", {});
  silent.alerts.clear();
  writeFile(broken.alerts, "no feed");
  TransitFeeds feeds(always({good, silent, broken}), documents(), {});
  EXPECT_THAT(lines(feeds, {line("good", "1")}), ElementsAre("good one:"));
  EXPECT_THAT(lines(feeds, {line("good", "1"), line("silent", "1")}),
              ElementsAre("feed silent: it has no alerts, so nothing is known of its lines"));
  EXPECT_THAT(lines(feeds, {line("broken", "1"), line("good", "1")}),
              ElementsAre(AllOf(HasSubstr("feed broken: " + broken.alerts + ": "), HasSubstr("byte 0"))));

  TransitFeeds withoutLines(always({good, {"lost", (folder_.path() / "lost").string(), good.alerts}}),
                            documents(), {});
  EXPECT_THAT(lines(withoutLines, {line("good", "1")}), ElementsAre("good one:"));
  EXPECT_THAT(lines(withoutLines, {line("lost", "1")}), ElementsAre(HasSubstr("no such file or folder")));
  const FeedLines known = withoutLines.lines();
  ASSERT_EQ(known.indexes.size(), 1U);
  EXPECT_EQ(known.indexes[0]->feedName(), "good");
  EXPECT_THAT(sentenceOf(*known.error), HasSubstr("no such file or folder"));
  EXPECT_FALSE(withoutLines.linesOf("nowhere"));
}

TEST_F(TransitFeedsTest, TellsEveryoneWhenNoAlertCanBeMatchedWithALine) {
  const auto errors = [this](const FeedSketch& alerts) {
    platform_->transcript().clear();
    TransitFeeds feeds(always({feed("bus", alerts)}), documents(), {});
    EXPECT_THAT(lines(feeds, {line("bus", "2")}), ElementsAre("bus two:"));
    EXPECT_THAT(platform_->transcript().logTexts("debug"), ElementsAre(HasSubstr(" resolve to nothing")));
    return platform_->transcript().logTexts("error");
  };
  const AlertSketch elsewhere = alertOf("nowhere", "Works"), aimless = {.id = "a", .header = {{"Storm", ""}}};
  EXPECT_THAT(
      errors({.alerts = {elsewhere, aimless}}),
      ElementsAre("feed bus: alerts: 1 of 1 selector resolved to nothing, 1 alert without a selector: "
                  "no line can have any"));
  EXPECT_THAT(errors({.alerts = {elsewhere, aimless, alertOf("1", "Strike")}}), IsEmpty());
  EXPECT_THAT(errors({.alerts = {elsewhere, {.id = "s", .selectors = {{.stop = "s"}}}}}), IsEmpty());
  EXPECT_THAT(errors({}), IsEmpty());
}

TEST_F(TransitFeedsTest, GoesOnWithTheAlertsItHoldsWhenAnOlderPayloadComes) {
  const StoredFeed bus = feed("bus", {.alerts = {alertOf("1", "Works")}, .timestamp = 500});
  TransitFeeds feeds(always({bus}), documents(), {});
  EXPECT_THAT(lines(feeds, {line("bus", "1")}), ElementsAre("bus one: Works"));
  writeFile(bus.alerts, bytesOf({.timestamp = 499}));
  EXPECT_THAT(lines(feeds, {line("bus", "1")}), ElementsAre("bus one: Works"));
  writeFile(bus.alerts,
            bytesOf({.alerts = {alertOf("1", "Strike")}, .timestamp = 501, .isDifference = true}));
  EXPECT_THAT(lines(feeds, {line("bus", "1")}), ElementsAre("bus one: Works Strike"));
  writeFile(bus.alerts, bytesOf({.timestamp = 502}));
  EXPECT_THAT(lines(feeds, {line("bus", "1")}), ElementsAre("bus one:"));
}

TEST_F(TransitFeedsTest, ALineIsTheSameWhenOnlyTheFeedGrewYounger) {
  FeedSketch alerts{.alerts = {alertOf("1", "Works")}, .timestamp = 500};
  const StoredFeed bus = feed("bus", alerts);
  TransitFeeds feeds(always({bus}), documents(), {});
  const auto stored = [&] {
    const std::vector<MapItemIdentifier> asked = {line("bus", "1")};
    return TransitStorageLineItem(*feeds.lineItems(asked, now_)->at(0)).data();
  };
  const Bytes before = stored();
  alerts.timestamp = 600;
  writeFile(bus.alerts, bytesOf(alerts));
  now_ += Seconds(60);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(feeds.alertsStates().at(0).written, Date(Seconds(600)));
  alerts.alerts[0].effect = 1;
  writeFile(bus.alerts, bytesOf(alerts));
  EXPECT_NE(stored(), before);
}

TEST_F(TransitFeedsTest, AsksAServerWithConditionsAndNotTooOften) {
  const StoredFeed feed{"bus", "", "https://example.org/alerts"};
  const auto feedDocuments = documents(cache());
  SharedAlertsMessage held;
  const auto after = [&](double seconds) {
    now_ += Seconds(seconds);
    const auto message = feedDocuments->alertsOf(feed, held);
    if (message) held = *message;
    return ids(message);
  };
  server_->answer = body({.alerts = {{.id = "a"}}}, "tag");
  EXPECT_EQ(after(0), "a ");
  EXPECT_EQ(server_->requests.back().etag, "");
  server_->answer = body({.alerts = {{.id = "b"}}, .timestamp = 1001});
  EXPECT_EQ(after(14), "a ") << "what is seconds old is not asked for again";
  EXPECT_EQ(server_->requests.size(), 1U);
  EXPECT_EQ(after(1), "b ");
  EXPECT_EQ(server_->requests.back().etag, "tag");
  server_->answer = body({.alerts = {{.id = "c"}}, .timestamp = 1002, .isDifference = true}, "tag 2");
  EXPECT_EQ(after(20), "b c ");
  server_->answer = HttpResponse{.notModified = true};
  const SharedAlertsMessage before = held;
  EXPECT_EQ(after(20), "b c ");
  EXPECT_EQ(held, before);
  EXPECT_EQ(server_->requests.back().etag, "tag 2");
  EXPECT_EQ(after(14), "b c ");
  EXPECT_EQ(server_->requests.size(), 4U) << "what was confirmed is as good as new";
}

TEST_F(TransitFeedsTest, KeptAlertsServeForAQuarterOfAnHourWithoutTheServer) {
  const StoredFeed feed{"bus", "", "https://me:secret@example.org/alerts"};
  // Each time as another process, which holds nothing.
  const auto after = [&](double seconds) {
    now_ += Seconds(seconds);
    return ids(documents(cache())->alertsOf(feed, nullptr));
  };
  server_->answer = body({.alerts = {{.id = "a"}}});
  EXPECT_EQ(after(0), "a ");
  server_->answer = failure("timed out", "", "");
  EXPECT_EQ(after(899), "a ");
  EXPECT_THAT(
      platform_->transcript().logTexts("error"),
      ElementsAre("feed bus: https://example.org/alerts: timed out; going on with what was fetched 899 s "
                  "ago"));
  EXPECT_EQ(after(1), "feed bus: https://example.org/alerts: timed out");
  EXPECT_EQ(after(-901), "feed bus: https://example.org/alerts: timed out") << "the clock was set back";
  server_->answer = body({.alerts = {{.id = "b"}}, .timestamp = 999});
  EXPECT_EQ(after(1), "a ") << "what is older than the alerts kept is ignored";
  // As where a network answers with a page of its own.
  server_->answer = HttpResponse{.body = {'<'}};
  EXPECT_EQ(after(20), "a ");
  EXPECT_THAT(after(880), AllOf(HasSubstr("feed bus: https://example.org/alerts: "), HasSubstr("markup")));
}

// A zip with a routes.txt: "route_id\nM1\n".
constexpr char kZip[] =
    "PK\3\4\x14\0\0\0\0\0\0\0!\0:\xCF\x0F\xF2\x0C\0\0\0\x0C\0\0\0\n\0\0\0routes.txtroute_id\nM1\n"
    "PK\1\2\x14\3\x14\0\0\0\0\0\0\0!\0:\xCF\x0F\xF2\x0C\0\0\0\x0C\0\0\0\n\0\0\0\0\0\0\0\0\0\0\0\x80\1\0\0\0\0"
    "routes.txtPK\5\6\0\0\0\0\1\0\1\0008\0\0\0004\0\0\0\0\0";

TEST_F(TransitFeedsTest, KeptLinesServeWhenATimetableCannotBeHad) {
  const StoredFeed feed{"bus", "https://example.org/gtfs.zip", ""};
  const auto lineIds = [&] {
    const auto index = documents(cache())->lineIndexOf(feed);
    return index ? (*index)->nameOfRoute(0) : sentenceOf(index.error());
  };
  server_->answer = HttpResponse{.body = {'<'}};
  EXPECT_EQ(lineIds(),
            "feed bus: https://example.org/gtfs.zip: it is no zip archive, or not the whole of one");
  server_->answer = HttpResponse{.body = Bytes(std::begin(kZip), std::end(kZip) - 1)};
  EXPECT_EQ(lineIds(), "M1");
  EXPECT_EQ(lineIds(), "M1");
  EXPECT_EQ(server_->requests.size(), 2U) << "a timetable is asked for once a day";
  now_ += Seconds(86400 * 30);
  server_->answer = HttpResponse{.body = {'<'}};
  EXPECT_EQ(lineIds(), "M1");
  EXPECT_THAT(platform_->transcript().logTexts("error"),
              ElementsAre(AllOf(HasSubstr("https://example.org/gtfs.zip: "),
                                HasSubstr("; going on with the lines known before"))));
  server_->answer = failure("timed out", "", "");
  EXPECT_EQ(lineIds(), "M1");
}

TEST_F(TransitFeedsTest, KeepsTheLinesOfATimetableUntilItsFilesChange) {
  const StoredFeed bus = feed("bus", {});
  const auto routes = folder_.path() / "bus" / "routes.txt";
  const auto time = std::filesystem::last_write_time(routes);
  const auto firstLine = [&] { return (*documents(cache())->lineIndexOf(bus))->nameOfRoute(0); };
  EXPECT_EQ(firstLine(), "bus one");
  writeFile(routes, "route_id,route_short_name\n1,bus ONE\n2,bus two\n");
  std::filesystem::last_write_time(routes, time);
  EXPECT_EQ(firstLine(), "bus one") << "nothing says that the file is another";
  std::filesystem::last_write_time(routes, time + std::chrono::seconds(1));
  EXPECT_EQ(firstLine(), "bus ONE");
  EXPECT_THAT(log_.lines(), IsEmpty());
}

}  // namespace
}  // namespace linewatch
