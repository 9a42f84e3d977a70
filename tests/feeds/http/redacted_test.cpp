#include "feeds/http/redacted.h"

#include <gtest/gtest.h>

#include "shared/failure.h"

namespace linewatch {
namespace {

TEST(Redacted, HidesWhateverMayBeAKeyInAUrl) {
  struct Row {
    const char* text;
    const char* safe;
  };
  for (const Row& row : {
           Row{"https://agency.example:8080/gtfs.zip", "https://agency.example:8080/gtfs.zip"},
           Row{"https://host/feed?api_key=k1&format=pb", "https://host/feed?api_key=***&format=***"},
           Row{"https://host?k1", "https://host?***"},
           Row{"https://host/?a=&b=k1=&c", "https://host/?a=&b=***&***"},
           Row{"https://host/?a=k1;b=k2", "https://host/?a=***;b=***"},
           Row{"https://user:pass@host/x@y?q=@", "https://host/x@y?q=***"},
           Row{"https://user:p@ss@host", "https://host"},
           Row{"HTTP://token@host#k1?k2", "HTTP://host#***"},
           Row{"https://host\\?k1", "https://host\\?***"},
           Row{"feed X: https://u:p@host/?k=v: it is \"http://h/?k=v\"",
               "feed X: https://host/?k=***: it is \"http://h/?k=***\""},
           Row{"https://", "https://"},
           Row{"https://?", "https://?"},
           Row{"/home/rider/a?b=c#d", "/home/rider/a?b=c#d"},
           Row{"", ""},
       }) {
    EXPECT_EQ(redacted(row.text), row.safe);
  }
}

TEST(Redacted, HidesSecretsHoweverTheyAreEncoded) {
  const std::vector<std::string> secrets = {"", "a/b c", "key", "key-and-more"};
  EXPECT_EQ(redacted("a/b c, a%2Fb%20c, a%2fb+c, %61/b c", secrets), "***, ***, ***, ***");
  EXPECT_EQ(redacted("the key-and-more, not %6B%65y", secrets), "the ***, not ***");
  EXPECT_EQ(redacted("a%2", secrets), "a%2");
  EXPECT_EQ(redacted("http://user@key", {"//key"}), "http:***");
  EXPECT_EQ(redacted("http://host/key/path?x=y", secrets), "http://host/***/path?x=***");
  EXPECT_TRUE(holdsSecret("http://host/%6bey", secrets));
  EXPECT_FALSE(holdsSecret("http://host/ke", secrets));
  EXPECT_FALSE(holdsSecret("http://host/ke", {""}));
}

TEST(Redacted, KeepsTheRestOfAnError) {
  Error error = failure(FailureCode::refused, "feed X", "http://h/?k=v", "no key");
  error.info.emplace(kDebugDescriptionKey, "key");
  error.info.emplace("status", 401);
  const Error safe = redacted(error, {"key"});
  EXPECT_EQ(sentenceOf(safe), "feed X: http://h/?k=***: no ***");
  EXPECT_EQ(*safe.info.at(kDebugDescriptionKey).get<std::string>(), "***");
  EXPECT_EQ(safe.code, error.code);
  EXPECT_EQ(safe.info.at("status"), error.info.at("status"));
}

}  // namespace
}  // namespace linewatch
