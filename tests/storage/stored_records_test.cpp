#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/recording_log.h"
#include "platform/transit_records.h"
#include "storage/feed_cache.h"
#include "storage/stored_analytics.h"
#include "storage/stored_favorites.h"
#include "storage/stored_feeds.h"
#include "storage/stored_preferences.h"
#include "temporary_folder.h"

namespace linewatch {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class StoredRecordsTest : public testing::Test {
 protected:
  /// Reads the state as another program would.
  SharedDatabase openState() { return makeStateDatabase(*StateDirectories::under(folder_.path()), log_); }
  SharedDatabase openCache() { return makeCacheDatabase(*StateDirectories::under(folder_.path()), log_); }

  TemporaryFolder folder_;
  RecordingLog log_;
};

const StoredFavorite kRed{FavoriteKind::line, "metro", "red"};
const StoredFavorite kBlue{FavoriteKind::line, "metro", "blue"};
const StoredFavorite kOtherRed{FavoriteKind::line, "bus", "red"};
const StoredFavorite kHome{FavoriteKind::place, "", "Home"};

TEST_F(StoredRecordsTest, ReadingWritesNothing) {
  EXPECT_THAT(*StoredFavorites(openState()).list(), IsEmpty());
  EXPECT_THAT(*StoredFeeds(openState()).list(), IsEmpty());
  EXPECT_FALSE(StoredPreferences(openState(), "s").objectForKey("k"));
  EXPECT_FALSE(FeedCache(openCache()).find("f", "gtfs", "l"));
  EXPECT_THAT(*StoredFavorites(openState()).remove({kRed}), ElementsAre(false));
  EXPECT_FALSE(*StoredFeeds(openState()).remove("metro"));
  StoredPreferences(openState(), "s").removeObject("k");
  EXPECT_THAT(namesIn(folder_.path()), IsEmpty());
  EXPECT_THAT(log_.lines(), IsEmpty());
}

TEST_F(StoredRecordsTest, FavoritesKeepTheUsersOrder) {
  StoredFavorites favorites(openState());
  EXPECT_THAT(*favorites.add({kRed, kHome, kBlue}), ElementsAre(true, true, true));
  EXPECT_THAT(*favorites.add({kHome, kOtherRed}), ElementsAre(false, true));
  EXPECT_THAT(*favorites.remove({kRed, kRed}), ElementsAre(true, false));
  EXPECT_THAT(*favorites.remove({kRed}), ElementsAre(false));
  EXPECT_THAT(*favorites.add({kRed}), ElementsAre(true));
  EXPECT_THAT(*StoredFavorites(openState()).list(), ElementsAre(kHome, kBlue, kOtherRed, kRed));
}

TEST_F(StoredRecordsTest, FavoritesKeepTheirChoices) {
  const auto red = [](LineChoice choice) {
    StoredFavorite favorite = kRed;
    favorite.choice = std::move(choice);
    return favorite;
  };
  using Stops = LineChoice::Stops;
  StoredFavorites favorites(openState());
  for (const LineChoice& choice :
       {LineChoice{.stops = Stops::chosen, .stopIds = {"a", "b c"}, .direction = 1},
        LineChoice{.stops = Stops::none, .direction = 0}, LineChoice{}}) {
    EXPECT_THAT(*favorites.addWithChoice({red(choice), kBlue}), ElementsAre(true, testing::_));
    EXPECT_THAT(*StoredFavorites(openState()).list(), ElementsAre(red(choice), kBlue));
    EXPECT_THAT(*favorites.addWithChoice({red(choice)}), ElementsAre(false));
  }
  EXPECT_THAT(*favorites.addWithChoice({red({.direction = 1})}), ElementsAre(true));
  EXPECT_THAT(*favorites.add({kRed}), ElementsAre(false)) << "adding it again changes no choice";
  EXPECT_THAT(*favorites.list(), ElementsAre(red({.direction = 1}), kBlue));
  EXPECT_THAT(*favorites.remove({kRed}), ElementsAre(true)) << "whatever its choice";
}

TEST_F(StoredRecordsTest, CacheFindsThePageOfAStop) {
  FeedCache cache(openCache());
  cache.storeStops("metro", "https://a", {{"", "a b"}, {"m", "m n"}});
  cache.storeStops("bus", "https://a", {{"", "z"}});
  const auto page = [&](std::string_view id) {
    return FeedCache(openCache()).stopPage("metro", "https://a", id).value_or("none");
  };
  EXPECT_EQ(page("A") + page("lz") + page("m") + page("zz"), "a ba bm nm n");
  EXPECT_FALSE(cache.stopPage("metro", "https://b", "a"));
  cache.storeStops("metro", "https://a", {{"", "new"}});
  EXPECT_EQ(page("m"), "new");
  cache.remove("metro");
  EXPECT_EQ(page("m"), "none");
  EXPECT_EQ(cache.stopPage("bus", "https://a", "z"), "z");
}

TEST_F(StoredRecordsTest, PersisterResolvesLinesAndLeavesOutUnknownKinds) {
  StoredFavorites favorites(openState());
  ASSERT_TRUE(favorites.add({kRed, kHome, kBlue}));
  ASSERT_FALSE(openState()->write([](SqliteDatabase& database) {
    return database.run("INSERT INTO favorite (kind, feed, subject) VALUES ('boat', '', 'Ferry')");
  }));
  const auto red = std::make_shared<const TransitLineRecord>(TransitLineFields{}, TransitIncidents{});
  StoredFavoritesPersister persister(openState(), [&](const StoredFavorite& favorite) -> SharedLine {
    EXPECT_EQ(favorite.feed, "metro");
    return favorite.subject == "red" ? red : nullptr;
  });
  const Favorites read = *persister.readFavorites();
  ASSERT_EQ(read.size(), 3U);
  EXPECT_EQ(std::get<FavoriteTransitLine>(read[0]).transitLine, red);
  EXPECT_EQ(std::get<FavoritePlace>(read[1]).name, "Home");
  EXPECT_EQ(std::get<FavoriteTransitLine>(read[2]).transitLine, nullptr);
  EXPECT_THAT(log_.lines(), ElementsAre(HasSubstr("favorites: boat: ")));
}

TEST_F(StoredRecordsTest, AFeedKeepsAllLocationsAndKeysUntilTheyChange) {
  StoredFeed metro{.name = "metro"};
  metro.gtfs.locations = {"/metro", "https://example.org/gtfs.zip"};
  metro.gtfs.keys = {.query = {{"api_key", "KEY"}}, .command = "pass show 'a b'"};
  metro.alerts.locations = {"https://example.org/1", "https://example.org/2"};
  metro.alerts.keys = {.headers = {{"X-Key", "apikey KEY"}, {"X-User", "ann"}}, .key = "old-marker"};
  const StoredFeed bus{"bus", "/bus", "/alerts"};
  StoredFeeds feeds(openState());
  ASSERT_TRUE(*feeds.add(metro));
  ASSERT_TRUE(*feeds.add(bus));
  EXPECT_FALSE(*feeds.add({"metro", "elsewhere", ""})) << "a name stands for one feed";
  EXPECT_THAT(*StoredFeeds(openState()).list(), ElementsAre(metro, bus));
  EXPECT_THAT(textIn(openState()->file()), HasSubstr("old-marker"));
  metro.alerts.keys = {.headers = {{"X-Key", "KEY"}}, .key = "new-marker"};
  EXPECT_TRUE(*feeds.change(metro));
  EXPECT_FALSE(*feeds.change({"tram", "/tram", ""}));
  EXPECT_THAT(*StoredFeeds(openState()).list(), ElementsAre(metro, bus));
  EXPECT_THAT(textIn(openState()->file()), Not(HasSubstr("old-marker")));
  EXPECT_TRUE(*feeds.remove("metro"));
  EXPECT_FALSE(*feeds.remove("metro"));
  EXPECT_THAT(textIn(openState()->file()), Not(HasSubstr("new-marker")));
  ASSERT_TRUE(*feeds.add({"metro", "/m", ""}));
  EXPECT_THAT(*feeds.list(), ElementsAre(bus, StoredFeed{"metro", "/m", ""}));
}

/// Makes a database of an earlier version.
void makeOlder(const std::filesystem::path& file, const std::string& statements) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file).close();
  auto database = SqliteDatabase::open("older", file, SqliteDatabase::Mode::readWrite, {});
  ASSERT_TRUE(database);
  const auto error = database->runScript(statements + "; PRAGMA user_version = 2");
  ASSERT_FALSE(error) << sentenceOf(*error);
}

TEST_F(StoredRecordsTest, TakesOverTheFeedsOfAnEarlierVersion) {
  makeOlder(
      openState()->file(),
      "PRAGMA application_id = 0x4C575354;"
      "CREATE TABLE feed (position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, gtfs TEXT NOT NULL,"
      " alerts TEXT NOT NULL) STRICT;"
      "INSERT INTO feed VALUES (1, 'zoo', 'https://u:p@example.org/g?key=1', '/a'), (5, 'bus', '/b', '')");
  EXPECT_THAT(
      *StoredFeeds(openState()).list(),
      ElementsAre(StoredFeed{"zoo", "https://u:p@example.org/g?key=1", "/a"}, StoredFeed{"bus", "/b", ""}));
}

TEST_F(StoredRecordsTest, DropsTheKeysThatAnEarlierVersionCached) {
  makeOlder(openCache()->file(),
            "PRAGMA application_id = 0x4C574643;"
            "CREATE TABLE document (feed TEXT NOT NULL, kind TEXT NOT NULL, location TEXT NOT NULL,"
            " fetched REAL NOT NULL, etag TEXT, last_modified TEXT, bytes BLOB NOT NULL,"
            " PRIMARY KEY (feed, kind)) STRICT;"
            "CREATE TABLE stop_page (feed TEXT, location TEXT, first_id TEXT, stops TEXT);"
            "INSERT INTO stop_page VALUES ('a', 'https://example.org/a?key=marker', '', '');"
            "INSERT INTO document VALUES ('a', 'gtfs', 'https://example.org/a?key=marker', 1, '', '', x'00'),"
            "('b', 'gtfs', 'https://u:marker@example.org/b', 1, '', '', x'00'),"
            "('c', 'alerts', 'https://example.org/c', 1, '', '', x'07')");
  EXPECT_THAT(textIn(openCache()->file()), HasSubstr("marker"));
  FeedCache cache(openCache());
  EXPECT_TRUE(cache.find("c", "alerts", "https://example.org/c"));
  EXPECT_THAT(textIn(openCache()->file()), Not(HasSubstr("marker")));
}

TEST_F(StoredRecordsTest, OneOfTwoProgramsThatRemoveTheSameReportsIt) {
  const SharedDatabase databases[] = {openState(), openState()};
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(StoredFavorites(databases[0]).add({kRed}));
    ASSERT_TRUE(*StoredFeeds(databases[0]).add({"metro", "/m", ""}));
    std::atomic<int> favorites = 0, feeds = 0;
    std::barrier together(2);
    {
      std::vector<std::jthread> programs;
      for (const SharedDatabase& database : databases) {
        programs.emplace_back([&] {
          together.arrive_and_wait();
          favorites += StoredFavorites(database).remove({kRed})->front() ? 1 : 0;
          together.arrive_and_wait();
          feeds += *StoredFeeds(database).remove("metro") ? 1 : 0;
        });
      }
    }
    ASSERT_EQ(favorites, 1) << round;
    ASSERT_EQ(feeds, 1) << round;
  }
}

TEST_F(StoredRecordsTest, CacheHoldsOneDocumentAKindFromTheFeedsOwnLocation) {
  const CachedDocument first{"https://a", Date(Seconds(1.5)), "\"e1\"", std::nullopt, {1, 0, 2}};
  const CachedDocument second{"https://a", Date(Seconds(9)), std::nullopt, "Tue", {}};
  FeedCache cache(openCache());
  cache.store("metro", "gtfs", first);
  cache.store("metro", "alerts", second);
  cache.store("bus", "gtfs", second);
  EXPECT_EQ(FeedCache(openCache()).find("metro", "gtfs", "https://a"), first);
  EXPECT_EQ(cache.find("metro", "alerts", "https://a"), second);
  EXPECT_FALSE(cache.find("metro", "gtfs", "https://b"));

  cache.confirm("metro", "gtfs", Date(Seconds(77)), Seconds(60));
  EXPECT_EQ(cache.find("metro", "gtfs", "https://a")->fetched, Date(Seconds(77)));
  EXPECT_EQ(cache.find("metro", "gtfs", "https://a")->freshFor, Seconds(60));
  cache.expire("metro");
  EXPECT_EQ(cache.find("metro", "gtfs", "https://a")->freshFor, Seconds(0));
  EXPECT_FALSE(cache.find("bus", "gtfs", "https://a")->freshFor);
  cache.store("metro", "gtfs", second);
  EXPECT_EQ(cache.find("metro", "gtfs", "https://a"), second);
  cache.remove("metro");
  EXPECT_FALSE(cache.find("metro", "gtfs", "https://a"));
  EXPECT_EQ(cache.find("bus", "gtfs", "https://a"), second);
  EXPECT_THAT(namesIn(folder_.path()), ElementsAre("cache"));
}

TEST_F(StoredRecordsTest, DoesNotWaitLongForALockedCache) {
  const CachedDocument document{"https://a", Date(Seconds(1)), std::nullopt, std::nullopt, {1}};
  FeedCache(openCache()).store("metro", "gtfs", document);
  auto holder = SqliteDatabase::open("", openCache()->file(), SqliteDatabase::Mode::readWrite, {});
  ASSERT_FALSE(holder->run("BEGIN EXCLUSIVE"));
  FeedCache cache(openCache());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) {
    EXPECT_FALSE(cache.find("metro", "gtfs", "https://a"));
    cache.confirm("metro", "gtfs", Date(Seconds(2)), {});
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "0.1 s each would be 10";
  ASSERT_FALSE(holder->run("ROLLBACK"));
  EXPECT_EQ(cache.find("metro", "gtfs", "https://a"), document);
}

TEST_F(StoredRecordsTest, PreferencesThatCannotBeReadAreReportedAndCanBeRemoved) {
  StoredPreferences preferences(openState(), "suite");
  preferences.setObject(Value("x"), "key");
  ASSERT_FALSE(openState()->write(
      [](SqliteDatabase& database) { return database.run("UPDATE preference SET value = x'80'"); }));
  EXPECT_FALSE(preferences.objectForKey("key"));
  EXPECT_THAT(log_.lines(), ElementsAre("preferences: suite key: the stored value is malformed"));
  preferences.removeObject("key");
  EXPECT_FALSE(StoredPreferences(openState(), "suite").objectForKey("key"));
  EXPECT_EQ(log_.lines().size(), 1U);
}

/// Another program holds the database while preferences are set.
class DeferredPreferencesTest : public StoredRecordsTest {
 protected:
  DeferredPreferencesTest() {
    for (const char* key : {"off", "changed", "removed"}) preferencesOfAnother().setObject(false, key);
    state_ = makeStateDatabase(*StateDirectories::under(folder_.path()), log_,
                               {.busyTimeout = std::chrono::milliseconds(1), .defersSaves = true});
    // With a write-ahead log even an exclusive lock does not block readers.
    EXPECT_TRUE(state_->waitUntilSaved());
    auto holder = SqliteDatabase::open("", state_->file(), SqliteDatabase::Mode::readWrite, {});
    EXPECT_FALSE(holder->run("BEGIN EXCLUSIVE"));
    holder_.emplace(std::move(*holder));
  }

  StoredPreferences preferences() { return {state_, "suite", pending_}; }
  StoredPreferences preferencesOfAnother() { return {openState(), "suite"}; }
  void release() {
    holder_.reset();
    EXPECT_TRUE(state_->waitUntilSaved());
  }

  SharedDatabase state_;
  std::shared_ptr<PendingPreferences> pending_ = std::make_shared<PendingPreferences>();
  std::optional<SqliteDatabase> holder_;
};

TEST_F(DeferredPreferencesTest, AreReadAsTheyWereSetLast) {
  EXPECT_TRUE(preferences().setObject("early", "key"));
  for (const char* key : {"key", "changed", "taken back"}) EXPECT_TRUE(preferences().setObject("late", key));
  for (const char* key : {"removed", "taken back"}) preferences().removeObject(key);
  const auto expectChanges = [](const StoredPreferences& reading) {
    EXPECT_EQ(reading.objectForKey("off"), Value(false));
    for (const char* key : {"key", "changed"}) EXPECT_EQ(reading.objectForKey(key), Value("late"));
    for (const char* key : {"removed", "taken back"}) EXPECT_FALSE(reading.objectForKey(key)) << key;
  };
  expectChanges(preferences());
  release();
  expectChanges(preferences());
  expectChanges(preferencesOfAnother());
}

TEST_F(DeferredPreferencesTest, AreNotWrittenAgainWhenTheyAreTheSame) {
  EXPECT_TRUE(preferences().setObject(false, "off"));
  preferences().removeObject("never there");
  EXPECT_TRUE(state_->waitUntilSaved()) << "nothing can be lost at the end";
  holder_.reset();
}

TEST_F(DeferredPreferencesTest, AreTheOldOnesAfterADeferredWriteHasFailed) {
  EXPECT_TRUE(preferences().setObject("late", "off"));
  ASSERT_FALSE(holder_->runScript("DROP TABLE preference; COMMIT"));
  release();
  EXPECT_FALSE(preferences().objectForKey("off")) << "as the table is gone";
}

TEST_F(StoredRecordsTest, AValueThatDoesNotFitLeavesTheOldValue) {
  const auto tight =
      makeStateDatabase(*StateDirectories::under(folder_.path()), log_, {.maximumPageCount = 20});
  StoredPreferences preferences(tight, "suite");
  EXPECT_TRUE(preferences.setObject(Value("old"), "key"));
  EXPECT_FALSE(preferences.setObject(Value(std::string(200'000, 'x')), "key"));
  EXPECT_FALSE(preferences.setObject(Value(std::string(kLargestPreference, 'x')), "key"));
  EXPECT_EQ(StoredPreferences(openState(), "suite").objectForKey("key"), Value("old"));
  EXPECT_THAT(log_.lines(), ElementsAre(testing::EndsWith("the disk is full"),
                                        "preferences: suite key: the value is too large to be kept"));
  ASSERT_FALSE(openState()->write([](SqliteDatabase& database) {
    return database.run("UPDATE preference SET value = zeroblob(?)", {kLargestPreference + 1});
  }));
  EXPECT_FALSE(StoredPreferences(openState(), "suite").objectForKey("key"));
  EXPECT_EQ(log_.lines().back(), "preferences: suite key: the stored value is larger than any preference");
}

WidgetInteractionEvent eventWith(std::shared_ptr<const WidgetAnalyticsRecord> record, Date start = {}) {
  return PlainEventFactory().widgetInteractionEvent(2, 1, std::move(record), true, start, Seconds(4.5));
}

TEST_F(StoredRecordsTest, AnalyticsKeepEveryFieldAndTellAbsentFromZero) {
  auto record = std::make_shared<WidgetAnalyticsRecord>();
  record->initiallyExpanded = false;
  record->transitMessageType = 4;
  record->tappedItemIndex = 0;
  record->transitIncidents = {{"18446744073709551615", "Strike"}, {"2", ""}, {"3", std::nullopt}};
  bool isOn = true;
  StoredAnalyticsLogger logger(openState(), [&] { return isOn; });
  logger.captureEvent(eventWith(record, Date(Seconds(1000.25))), {"session"});
  logger.captureEvent(eventWith(nullptr), {"other"});
  StoredUsageRecorder recorder(
      openState(), [&] { return isOn; }, [] { return Date(Seconds(7)); });
  recorder.captureUserAction("SHOW_MORE", 706, std::nullopt);
  recorder.captureUserAction("TAP", -1, "");

  isOn = false;
  logger.captureEvent(eventWith(record), {"unwanted"});
  recorder.captureUserAction("UNWANTED", 1, std::nullopt);

  const auto database = openState();
  const auto sessions = storedWidgetSessions(*database);
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 2U);
  const auto& [user, event] = sessions->front();
  EXPECT_EQ(user.sessionIdentifier, "session");
  EXPECT_EQ(event.interactionType, 2);
  EXPECT_EQ(event.endState, 1);
  EXPECT_EQ(*event.record, *record);
  EXPECT_TRUE(event.wasLocked);
  EXPECT_EQ(event.startDate, Date(Seconds(1000.25)));
  EXPECT_EQ(event.duration, Seconds(4.5));
  EXPECT_EQ(*sessions->back().event.record, WidgetAnalyticsRecord{});
  EXPECT_THAT(*storedUserActions(*database),
              ElementsAre(StoredUserAction{Date(Seconds(7)), "SHOW_MORE", 706, std::nullopt},
                          StoredUserAction{Date(Seconds(7)), "TAP", -1, ""}));
}

TEST_F(StoredRecordsTest, AnalyticsGiveEachSessionItsOwnIncidentsInTheirOrder) {
  auto many = std::make_shared<WidgetAnalyticsRecord>();
  for (int place = 0; place < 12; ++place) many->transitIncidents.push_back({std::to_string(place), "t"});
  StoredAnalyticsLogger logger(openState(), [] { return true; });
  for (const auto& record : {many, std::make_shared<WidgetAnalyticsRecord>(), many}) {
    logger.captureEvent(eventWith(record), {"session"});
  }
  const auto sessions = storedWidgetSessions(*openState());
  ASSERT_EQ(sessions->size(), 3U);
  for (const std::size_t place : {0U, 2U}) EXPECT_EQ(*sessions->at(place).event.record, *many);
  EXPECT_THAT(sessions->at(1).event.record->transitIncidents, IsEmpty());
}

TEST_F(StoredRecordsTest, AnalyticsDropTheOldest) {
  const auto database = openState();
  ASSERT_FALSE(database->write([](SqliteDatabase& open) {
    return open.runScript(
        "INSERT INTO widget_session VALUES (1, 'oldest', 2, 1, 0, 0, 0, NULL, NULL, NULL, NULL), "
        "(10000, 'newest', 2, 1, 0, 0, 0, NULL, NULL, NULL, NULL); INSERT INTO shown_incident VALUES (1, 0, "
        "'1', 't')");
  }));
  StoredAnalyticsLogger(database, [] { return true; }).captureEvent(eventWith(nullptr), {"new"});
  const auto sessions = storedWidgetSessions(*database);
  ASSERT_EQ(sessions->size(), 2U);
  EXPECT_EQ(sessions->front().userSession.sessionIdentifier, "newest");
  EXPECT_EQ(sessions->back().userSession.sessionIdentifier, "new");
}

}  // namespace
}  // namespace linewatch
