// The owner of a call's one answer, over a transport that records what it
// sends: every owner answers exactly once, whatever happens to it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/reply_once.hpp"

namespace kx::shell {
namespace {

// A handle is the number of the call it answers; 0 is empty.
std::vector<std::pair<int, Result<Json>>> sent;

struct RecordingTransport {
    using Handle = int;
    static bool empty(Handle handle) { return handle == 0; }
    static void send(Handle handle, Result<Json> result) { sent.emplace_back(handle, std::move(result)); }
};
using Reply = ReplyOnce<RecordingTransport>;

class ReplyOnceTest : public ::testing::Test {
protected:
    void SetUp() override { sent.clear(); }
    // The codes or values each call was answered with, in order.
    static std::vector<std::string> answers() {
        std::vector<std::string> out;
        for (const auto& [call, result] : sent)
            out.push_back(std::to_string(call) + ":" +
                          (result ? result.value().dump() : std::string(to_string(result.error_code()))));
        return out;
    }
};

TEST_F(ReplyOnceTest, AnsweringConsumesTheOwner) {
    Reply reply(1);
    answer(std::move(reply), Json("done"));
    EXPECT_EQ(answers(), std::vector<std::string>{"1:\"done\""});
    {
        Reply left_behind = std::move(reply);  // what answering left is empty
    }
    EXPECT_EQ(answers(), std::vector<std::string>{"1:\"done\""});
}

TEST_F(ReplyOnceTest, AnOwnerDroppedUnansweredAnswersCancelled) {
    { Reply reply(1); }
    ASSERT_EQ(answers(), std::vector<std::string>{"1:Cancelled"});
    EXPECT_EQ(sent[0].second.error_text(), kCancelledText);
}

TEST_F(ReplyOnceTest, MovingHandsOnTheOneAnswer) {
    std::optional<Reply> moved;
    {
        Reply first(1);
        moved.emplace(std::move(first));
    }
    EXPECT_TRUE(sent.empty()) << "the moved-from owner owes nothing";
    Reply second(2);
    second = std::move(*moved);  // call 2 is given up for call 1
    EXPECT_EQ(answers(), std::vector<std::string>{"2:Cancelled"});
    answer(std::move(second), Json(nullptr));
    moved.reset();
    EXPECT_EQ(answers(), (std::vector<std::string>{"2:Cancelled", "1:null"}));
}

}  // namespace
}  // namespace kx::shell
