// Server log records: what is posted at which level, and what a record holds.
#include <gtest/gtest.h>

#include "base/JsonText.hpp"
#include "logging/LogDataModel.hpp"
#include "logging/LogLevel.hpp"
#include "LogHarness.hpp"

namespace quarra::testing {
namespace {

struct PostedRecord {
    HttpRequest request;
    JSONDictionary body;
    LogDataModel record;
};

// The single request sent so far, decoded down to its record.
PostedRecord onlyPost(const LogHarness& harness) {
    auto requests = harness.http->requests();
    EXPECT_EQ(requests.size(), 1u);
    if (requests.empty()) return {};
    PostedRecord posted{requests.front(), JSONDictionary(), LogDataModel()};
    posted.body = parseJSON(posted.request.body.value_or("")).value_or(JSONDictionary());
    auto logData = posted.body.value("LogData", std::string());
    auto record = LogDataModel::fromJSON(parseJSON(logData).value_or(JSONDictionary()));
    EXPECT_TRUE(record.has_value()) << logData;
    if (record) posted.record = *record;
    return posted;
}

TEST(LogLevelRule, SelectsRecordTypesByLevel) {
    struct Case {
        std::optional<int64_t> level;
        bool request, response, error;
    };
    const Case cases[] = {
        {std::nullopt, false, false, false},
        {-1, false, false, false},
        {0, false, false, true},
        {1, false, false, true},
        {2, true, true, true},
        {3, false, false, false},
        {4, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level ? std::to_string(*c.level) : "none");
        EXPECT_EQ(logLevelAllows(c.level, kRequestRecord), c.request);
        EXPECT_EQ(logLevelAllows(c.level, kResponseRecord), c.response);
        EXPECT_EQ(logLevelAllows(c.level, kErrorRecord), c.error);
        EXPECT_FALSE(logLevelAllows(c.level, "Debug"));
    }
}

TEST(LogManager, PostsUnlessLevelThreeOrUploadNotEnabled) {
    struct Case {
        const char* name;
        std::optional<int64_t> level;
        std::optional<bool> insertLogData;
        bool posted;
    };
    const Case cases[] = {
        {"level 2", 2, true, true},
        {"level 1", 1, true, true},
        {"level 0", 0, true, true},
        {"no level applied", std::nullopt, true, true},
        {"level 3 refuses", 3, true, false},
        {"upload disabled", 2, false, false},
        {"upload not configured", 2, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogHarness harness;
        harness.apply(c.level, c.insertLogData);
        harness.logs.log("userEvents", "Error", "something failed");
        harness.settle();
        EXPECT_EQ(harness.http->requestCount(), c.posted ? 1u : 0u);
    }
}

TEST(LogManager, PostsRecordToLogBaseUrlWithEveryField) {
    LogHarness harness;
    harness.apply(2);
    ASSERT_TRUE(harness.keychain.set("VISITOR-42", "DataCollectorVisitorId"));

    harness.logs.log("userEvents", "Request", "payload sent");
    auto posted = onlyPost(harness);

    EXPECT_EQ(posted.request.method, "POST");
    EXPECT_EQ(posted.request.url, kLogBaseUrl);
    ASSERT_TRUE(posted.body.is_object());
    EXPECT_EQ(posted.body.size(), 2u);
    EXPECT_TRUE(posted.body["LogData"].is_string()) << "the record travels as JSON text";
    EXPECT_EQ(posted.body["SessionKey"], "SK-1");

    EXPECT_EQ(posted.record.logLevel, 2);
    EXPECT_EQ(posted.record.apiName, "userEvents");
    EXPECT_EQ(posted.record.logDescription, "payload sent");
    EXPECT_EQ(posted.record.time, "2023-11-14 22:13:20.123");
    EXPECT_EQ(posted.record.logTime, 1700000000123.0);

    auto message = parseJSON(posted.record.logMsg);
    ASSERT_TRUE(message.has_value()) << posted.record.logMsg;
    EXPECT_EQ(*message, (JSONDictionary{
                            {"ApiName", "userEvents"},
                            {"DeviceId", "5B8A3F0E-4C1D-4E2F-9A6B-7C8D9E0F1A2B"},
                            {"VisitorId", "VISITOR-42"},
                            {"SessionKey", "SK-1"},
                            {"Request", {{"Request", "payload sent"}}},
                        }));
    EXPECT_NE(posted.record.logMsg.find('\n'), std::string::npos) << "logMsg is pretty-printed";
}

TEST(LogManager, LeavesOutMissingIdentifiersAndMarksMissingSessionKey) {
    FixedDeviceInfo::Facts facts;
    facts.identifierForVendor = std::nullopt;
    LogHarness harness(facts);
    harness.apply(std::nullopt, true, std::nullopt);

    harness.logs.log("initiate", "Error", "timed out");
    auto posted = onlyPost(harness);

    EXPECT_EQ(posted.body["SessionKey"], "") << "the post carries an empty session key";
    EXPECT_EQ(posted.record.logLevel, 0) << "no applied level is written as 0";
    auto message = parseJSON(posted.record.logMsg);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, (JSONDictionary{
                            {"ApiName", "initiate"},
                            {"SessionKey", ","},
                            {"Error", {{"Error", "timed out"}}},
                        }));
}

TEST(LogManager, RemovesBackslashesFromLogMsgOnly) {
    LogHarness harness;
    harness.apply(2);
    const std::string message = R"(path C:\temp\new "quoted")";

    harness.logs.log("userData", "Response", message);
    auto posted = onlyPost(harness);

    EXPECT_EQ(posted.record.logDescription, message);
    EXPECT_EQ(posted.record.logMsg.find('\\'), std::string::npos) << posted.record.logMsg;
    EXPECT_NE(posted.record.logMsg.find(R"(C:tempnew "quoted")"), std::string::npos) << posted.record.logMsg;
}

TEST(LogManager, KeepsCredentialsOutOfPostedRecords) {
    const std::string secrets[] = {"eyJhbGciOiJIUzI1NiJ9.access", "refresh-7f3a9c2e", "dXNlcjpzM2NyM3Q="};
    const std::string messages[] = {
        "{\n  \"accessToken\": \"eyJhbGciOiJIUzI1NiJ9.access\",\n  \"refreshToken\": \"refresh-7f3a9c2e\"\n}",
        "Authorization: Basic dXNlcjpzM2NyM3Q=",
        R"({"headers":{"Authorization":"Bearer eyJhbGciOiJIUzI1NiJ9.access"}})",
    };
    for (const auto& message : messages) {
        SCOPED_TRACE(message);
        LogHarness harness;
        harness.apply(2);
        harness.logs.log("accessToken", "Response", message);
        auto posted = onlyPost(harness);
        const std::string wire = posted.request.body.value_or("");
        for (const auto& secret : secrets) EXPECT_EQ(wire.find(secret), std::string::npos) << wire;
        EXPECT_NE(posted.record.logDescription.find("[redacted]"), std::string::npos);
    }
}

TEST(LogManager, DefaultConstructedManagerDropsRecords) {
    LogManager detached;
    detached.log("userData", "Error", "nobody listens");
    EXPECT_FALSE(detached.makeRecord("userData", "Error", "nobody listens").has_value());
}

}  // namespace
}  // namespace quarra::testing
