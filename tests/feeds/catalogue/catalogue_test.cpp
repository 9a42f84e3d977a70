#include "feeds/catalogue/catalogue.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "feeds/catalogue/feed_proposal.h"
#include "feeds/catalogue/spreadsheet_sketch.h"
#include "shared/failure.h"

namespace linewatch {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

SharedCatalogue catalogueOf(const std::vector<RowSketch>& rows) {
  auto catalogue = readCatalogue(spreadsheetOf(rows));
  EXPECT_TRUE(catalogue) << sentenceOf(catalogue.error());
  return *catalogue;
}

std::string idsOf(const CatalogueMatches& matches) {
  std::string ids;
  for (const CatalogueHit& hit : matches.hits) ids += hit.alerts->id + (hit.holds.empty() ? " " : "~ ");
  for (const SharedCatalogueFeed& timetable : matches.timetables) ids += "(" + timetable->id + ") ";
  for (const SharedCatalogueFeed& timetable : matches.timetablesOnMap) ids += "(" + timetable->id + "~) ";
  return ids;
}

TEST(CatalogueSearchTest, FindsWordsInAnyOrderCaseAccentAndLanguage) {
  const auto catalogue = catalogueOf({
      {.id = "tz", .country = "CH", .region = "Zürich", .city = "Zürich", .provider = "Stadtnetz"},
      {.id = "z",
       .entities = "sa",
       .timetables = "tz",
       .country = "CH",
       .city = "Zürich",
       .provider = "Stadtnetz"},
      {.id = "tm", .country = "DE", .city = "München", .provider = "Isarbahn"},
      {.id = "m", .entities = "vp|sa|tu", .timetables = "tm", .country = "DE", .provider = "Isarbahn (IB)"},
      {.id = "positions", .entities = "vp", .timetables = "tm", .country = "DE", .city = "Bonn"},
      {.id = "to", .country = "CA", .city = "Oldtown", .provider = "Old Buses"},
      {.id = "tk", .country = "JP", .city = "Hashimoto", .provider = "橋本市交通局"},
      {.id = "k", .entities = "sa", .timetables = "tk", .country = "JP", .provider = "橋本市交通局"},
  });
  struct Case {
    const char *query, *ids;
  };
  for (const auto& [query, ids] : {Case{"zurich", "z "},
                                   Case{"ZÜRICH", "z "},
                                   Case{"zuerich", "z "},
                                   Case{"Zu\u0308rich", "z "},
                                   Case{"zuer", "z "},
                                   Case{"stadtn zurich", ""},
                                   Case{"zurich stadtn", "z "},
                                   Case{"stadtnetz zürich", "z "},
                                   Case{"munchen", "m "},
                                   Case{"deutschland", "m "},
                                   Case{"Germany", "m "},
                                   Case{"isarbahn de", "m "},
                                   Case{"Schweiz", "z "},
                                   Case{"suisse", "z "},
                                   Case{"bonn", ""},
                                   Case{"nowhere", ""},
                                   Case{"oldtown", "(to) "},
                                   Case{"canada", "(to) "},
                                   Case{"交通局", "k "},
                                   Case{"橋本", "k "},
                                   Case{"hashi", "k "},
                                   Case{"日本", "k "}})
    EXPECT_EQ(idsOf(catalogue->search(query)), ids) << query;
  EXPECT_EQ(catalogue->search("").hits.size(), 3U);
}

TEST(CatalogueSearchTest, PutsExactNamesFirstAndGivenUpFeedsLast) {
  const auto catalogue = catalogueOf({
      {.id = "t", .box = "1,2,1,2"},
      {.id = "wide", .box = "0,3,0,3"},
      {.id = "old", .entities = "sa", .timetables = "t", .city = "Ulm", .status = "deprecated"},
      {.id = "idle", .entities = "sa", .timetables = "t", .city = "Ulm", .status = "inactive"},
      {.id = "region", .entities = "sa", .timetables = "t", .region = "Ulm"},
      {.id = "start", .entities = "sa", .timetables = "t", .city = "Ulmstadt"},
      {.id = "word", .entities = "sa", .timetables = "t", .provider = "Bus Ulm"},
      {.id = "network", .entities = "sa", .timetables = "wide", .provider = "Bahn Ulm"},
      {.id = "city", .entities = "sa", .timetables = "t", .city = "Ulm", .status = "active"},
  });
  EXPECT_EQ(idsOf(catalogue->search("ulm")), "city network word start region old idle ");
}

TEST(CatalogueSearchTest, FollowsRedirectsAndCutsCircles) {
  const auto catalogue = catalogueOf({
      {.id = "t1", .status = "deprecated", .replacements = "t2|t3"},
      {.id = "t2", .status = "deprecated", .replacements = "t4"},
      {.id = "t3"},
      {.id = "t4"},
      {.id = "c1", .status = "deprecated", .replacements = "c2"},
      {.id = "c2", .status = "deprecated", .replacements = "c1"},
      {.id = "tld-7"},
      {.id = "before",
       .entities = "sa",
       .timetables = "t1",
       .provider = "Oldname",
       .status = "deprecated",
       .replacements = "after"},
      {.id = "after", .entities = "sa", .timetables = "t1|t4|c1|missing|mdb-tld-7", .provider = "Newname"},
      {.id = "lost",
       .entities = "sa",
       .timetables = "",
       .provider = "Lost",
       .status = "deprecated",
       .replacements = "lost|missing|t3"},
  });
  const auto hit = catalogue->hitOf("after");
  ASSERT_TRUE(hit);
  std::string ids;
  for (const auto& timetable : hit->timetables) ids += timetable->id + " ";
  EXPECT_EQ(ids, "t3 t4 c1 tld-7 ");
  EXPECT_EQ(idsOf(catalogue->search("oldname")), "after ") << "the old name leads to the new feed";
  EXPECT_EQ(idsOf(catalogue->search("lost")), "lost ");
  EXPECT_FALSE(catalogue->hitOf("before"));
}

TEST(CatalogueSearchTest, FindsAPlaceByTheMap) {
  const auto catalogue = catalogueOf({
      {.id = "big", .country = "US", .box = "40,44,-73,-70"},
      {.id = "bigger", .country = "US", .box = "39,45,-74,-69"},
      {.id = "continent", .country = "US", .box = "25,49,-124,-67"},
      {.id = "abroad", .country = "CA", .box = "40,46,-75,-70"},
      {.id = "l", .country = "US", .city = "Millville", .box = "42.4,42.7,-71.5,-71.2"},
      {.id = "f", .country = "US", .city = "Farville", .box = "30,31,-100,-99"},
      {.id = "wide", .entities = "sa", .timetables = "bigger", .country = "US", .city = "Hub"},
      {.id = "near", .entities = "sa", .timetables = "big", .country = "US", .city = "Hub"},
      {.id = "rail", .entities = "sa", .timetables = "continent", .country = "US"},
      {.id = "other", .entities = "sa", .timetables = "abroad", .country = "CA"},
  });
  const auto matches = catalogue->search("millville");
  EXPECT_EQ(idsOf(matches), "near~ wide~ ");
  EXPECT_EQ(matches.hits.front().holds, "Millville");
  EXPECT_EQ(idsOf(catalogue->search("Farville")), "(f) ");
}

TEST(CatalogueSearchTest, KnowsLargeCitiesByTheirOtherNamesAndOnTheMap) {
  const auto catalogue = catalogueOf({
      {.id = "at", .country = "AT", .box = "46,49,9,17"},
      {.id = "rail", .entities = "sa", .timetables = "at", .country = "AT", .provider = "Landesbahn"},
      {.id = "de", .country = "DE", .city = "Munich", .box = "48,48.3,11.3,11.8"},
      {.id = "tram", .entities = "sa", .timetables = "de", .country = "DE", .city = "Munich"},
      {.id = "ch", .country = "CH", .box = "45,48,5,11"},
      {.id = "shuttle", .country = "CH", .provider = "Shuttle", .box = "47.3,47.5,8.4,8.6"},
      {.id = "atomic", .country = "US", .region = "New Mexico", .provider = "Atomic City Transit"},
  });
  for (const char* const query : {"München", "muenchen", "MUNICH"})
    EXPECT_EQ(idsOf(catalogue->search(query)), "tram ") << query;
  for (const char* const query : {"wien", "Vienna", "vien"})
    EXPECT_EQ(idsOf(catalogue->search(query)), "rail~ ") << query;
  EXPECT_EQ(catalogue->search("vienna").hits.front().holds, "Wien");
  EXPECT_EQ(idsOf(catalogue->search("Zurich")), "(shuttle~) (ch~) ");
  EXPECT_EQ(idsOf(catalogue->search("tokyo")), "");
  EXPECT_EQ(idsOf(catalogue->search("new")), "(atomic) ");
  EXPECT_EQ(idsOf(catalogue->search("mexico city")), "") << "a city of another country has these words";
}

TEST(CatalogueSearchTest, SaysWhatAHitCovers) {
  const auto catalogue = catalogueOf({
      {.id = "t", .provider = "Metro Transit (MT)"},
      {.id = "bus", .provider = "Metro Transit", .name = "Bus"},
      {.id = "tram", .provider = "Metro Transit", .name = "Tram"},
      {.id = "rail", .provider = "Land", .name = "All of it"},
      {.id = "sea", .provider = "Seaways", .name = "All of it"},
      {.id = "1", .entities = "sa", .timetables = "t", .provider = "Metro Transit"},
      {.id = "2", .entities = "sa", .timetables = "bus|tram", .provider = "Metro Transit"},
      {.id = "3", .entities = "sa", .timetables = "bus", .provider = "Metro Transit", .name = "City Bus"},
      {.id = "4", .entities = "sa", .timetables = "rail|sea", .provider = "Realtime"},
      {.id = "5", .entities = "sa", .timetables = "rail", .provider = "Oldtown"},
  });
  for (const auto& [id, coverage] :
       {std::pair("1", ""), std::pair("2", "Bus; Tram"), std::pair("3", "City Bus"),
        std::pair("4", "Land; Seaways"), std::pair("5", "Land, All of it")})
    EXPECT_EQ(catalogue->hitOf(id)->coverage(), coverage) << id;
}

TEST(CatalogueTest, SkipsBrokenRowsAndCountsThem) {
  std::string csv = spreadsheetOf({{.id = "a", .entities = "sa"},
                                   {.id = ""},
                                   {.id = "b", .url = "ftp://agency.example"},
                                   {.id = "a", .entities = "sa", .provider = "again"}});
  csv += "broken,\"gtfs\"x,\n\"open,gtfs\n";
  csv += spreadsheetOf({{.id = "last", .entities = "sa", .provider = "A\u202E\tB \x01"}})
             .substr(csv.find('\n') + 1);
  const auto catalogue = readCatalogue(csv);
  ASSERT_TRUE(catalogue) << sentenceOf(catalogue.error());
  EXPECT_EQ((*catalogue)->skippedRows(), 4U);
  EXPECT_EQ((*catalogue)->search("").hits.size(), 2U);
  EXPECT_EQ((*catalogue)->hitOf("last")->provider(), "A B");
}

TEST(CatalogueTest, SaysWhyATextIsNoCatalogue) {
  struct Case {
    std::string text;
    const char* why;
  };
  std::string damaged = spreadsheetOf({{.id = "a"}});
  for (int i = 0; i < 200; ++i) damaged += "x,\"y\"z\n";
  for (const auto& [text, why] :
       {Case{"", "no column id"}, Case{"<html>\n", "no column id"},
        Case{"id,data_type\n", "no column entity_type"}, Case{spreadsheetOf({}), "no feed"},
        Case{damaged, "text after a closing quote"}}) {
    const auto catalogue = readCatalogue(text);
    ASSERT_FALSE(catalogue);
    EXPECT_THAT(sentenceOf(catalogue.error()), HasSubstr(why));
  }
}

TEST(FeedProposalTest, TakesKeysCopiesAndAFreeNameFromAHit) {
  const auto catalogue = catalogueOf({
      {.id = "t",
       .provider = "Hilltown Transit (HTT)",
       .url = "https://a.example/t.zip",
       .key = "2,https://keys.example,X-Key",
       .copy = "https://copies.example/t.zip"},
      {.id = "u", .url = "https://a.example/u.zip"},
      {.id = "a",
       .entities = "sa",
       .timetables = "t|u",
       .city = "Hilltown",
       .provider = "Hilltown Transit (HTT)",
       .url = "https://a.example/alerts",
       .key = "1,https://keys.example,token"},
      {.id = "odd", .entities = "sa", .timetables = "u", .provider = "A, B, C: D", .key = "1,,no name"},
  });
  const auto hit = catalogue->hitOf("a");
  const StoredFeed known{.name = "HTT"};
  const FeedProposal proposal = proposalOf(*hit, "s3cret", {&known, 1});
  EXPECT_EQ(proposal.feed.name, "HTT 2");
  EXPECT_THAT(proposal.feed.gtfs.locations,
              ElementsAre("https://a.example/t.zip", "https://a.example/u.zip"));
  EXPECT_THAT(proposal.timetableCopies, ElementsAre("https://copies.example/t.zip", ""));
  using Field = FeedKeys::Field;
  EXPECT_THAT(proposal.feed.alerts.keys.query, ElementsAre(Field{"token", "KEY"}));
  EXPECT_THAT(proposal.feed.gtfs.keys.headers, ElementsAre(Field{"X-Key", "KEY"}));
  EXPECT_EQ(proposal.feed.alerts.keys.key, "s3cret");
  const FeedProposal again = proposalOf(*hit, "s3cret", {&proposal.feed, 1});
  EXPECT_EQ(again.feed, proposal.feed);
  EXPECT_TRUE(again.isSaved && !proposal.isSaved);
  const StoredFeed copied = withCopies(proposal);
  EXPECT_NE(copied, proposal.feed);
  EXPECT_EQ(proposalOf(*hit, "s3cret", {&copied, 1}).feed, copied);
  EXPECT_EQ(proposalOf(*hit, "new key", {&proposal.feed, 1}).feed.name, "HTT");
  EXPECT_EQ(catalogue->hitOf("odd")->key().kind, CatalogueKey::Kind::other);
  EXPECT_EQ(feedNameError(proposalOf(*catalogue->hitOf("odd"), "", {}).feed.name), std::nullopt);
}

TEST(FeedProposalTest, RefusesWhatIsNoAddressWithoutShowingAKey) {
  const auto error = [](const StoredFeed& feed) {
    const auto proposal = proposalOf(feed);
    return proposal ? std::string("none") : sentenceOf(proposal.error());
  };
  EXPECT_EQ(error({"town", "https://a.example/t.zip", "relative/alerts.pb"}), "none");
  EXPECT_THAT(error({"town", "t.zip", "ftp://me:s3cret@a.example"}), HasSubstr("ftp://***: neither a file"));
  EXPECT_THAT(error({"town", "a.example/t?key=s3cret", "a.pb"}), HasSubstr("key=***: neither a file"));
  EXPECT_THAT(error({"town", "t.zip", ""}), HasSubstr("address of alerts is missing"));
  EXPECT_THAT(error({"a:b", "t.zip", "a.pb"}), HasSubstr("without a colon"));
  EXPECT_THAT(error({"sample", "t.zip", "a.pb"}), HasSubstr("choose another one"));
}

}  // namespace
}  // namespace linewatch
