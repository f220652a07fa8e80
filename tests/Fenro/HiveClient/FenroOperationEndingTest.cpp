// Who sends the cancel and the close of one operation, for each order in which a cancelling
// thread and the statement's own thread come to it.

#include "Fenro/HiveClient/FenroOperationEnding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FenroOperationEndingTestScope
{
using Talvo::Fenro::FenroOperationEnding;
namespace hs2 = apache::hive::service::cli::thrift;
using Claim = FenroOperationEnding::CancelClaim;

namespace
{
    enum class Step
    {
        PUBLISH_A,     // the execution's reply names operation A
        PUBLISH_B,     // the next execution's reply names operation B
        PUBLISH_NONE,  // a reply that names no operation
        CANCEL,        // the cancelling thread takes the cancel
        CANCEL_SENT,   // its cancel was answered
        END_A,         // the statement's thread ends A: cancel and close
        CLOSE_A,       // the statement's thread closes A only
        END_B          // the statement's thread ends B: cancel and close
    };

    struct Action
    {
        Step m_step;
        /// CANCEL: the claim; CANCEL_SENT: whether the close was handed over ("1"); END and
        /// CLOSE: which parts are the statement's ("cancel+close", "close", "" for none).
        std::string m_expected;
    };

    struct Case
    {
        const char* m_name;
        std::vector<Action> m_actions;
    };

    hs2::TOperationHandle Handle(const char* in_id)
    {
        hs2::TOperationHandle handle;
        handle.operationId.guid = in_id;
        return handle;
    }

    const char* NameOf(Claim in_claim)
    {
        switch (in_claim)
        {
        case Claim::UNKNOWN: return "unknown";
        case Claim::TAKEN: return "taken";
        case Claim::ENDED: return "ended";
        }
        return "?";
    }

    std::string Parts(bool in_isCancel, bool in_isClose)
    {
        return std::string(in_isCancel ? "cancel" : "") + ((in_isCancel && in_isClose) ? "+" : "") +
               (in_isClose ? "close" : "");
    }

    const Case CASES[] = {
        { "no reply yet: the cancel waits", { { Step::CANCEL, "unknown" } } },
        { "a reply without an operation: the cancel waits",
          { { Step::PUBLISH_NONE, "" }, { Step::CANCEL, "unknown" } } },
        { "the statement first: SQLCancel sends nothing",
          { { Step::PUBLISH_A, "" }, { Step::END_A, "cancel+close" }, { Step::CANCEL, "ended" } } },
        { "the statement's close alone: SQLCancel sends nothing",
          { { Step::PUBLISH_A, "" }, { Step::CLOSE_A, "close" }, { Step::CANCEL, "ended" } } },
        { "SQLCancel's cancel answered first: the statement only closes",
          { { Step::PUBLISH_A, "" },
            { Step::CANCEL, "taken" },
            { Step::CANCEL_SENT, "0" },
            { Step::END_A, "close" },
            { Step::CANCEL, "ended" } } },
        { "SQLCancel's cancel on its way: the close goes after it, from the cancelling thread",
          { { Step::PUBLISH_A, "" }, { Step::CANCEL, "taken" }, { Step::END_A, "" }, { Step::CANCEL_SENT, "1" } } },
        { "a second SQLCancel sends nothing",
          { { Step::PUBLISH_A, "" },
            { Step::CANCEL, "taken" },
            { Step::CANCEL_SENT, "0" },
            { Step::CANCEL, "ended" } } },
        { "the statement's second ending sends nothing",
          { { Step::PUBLISH_A, "" }, { Step::END_A, "cancel+close" }, { Step::END_A, "" } } },
        { "an operation other than the published one is the statement's alone",
          { { Step::PUBLISH_A, "" },
            { Step::CANCEL, "taken" },
            { Step::END_B, "cancel+close" },
            { Step::CANCEL_SENT, "0" } } },
        { "the next execution's operation starts afresh",
          { { Step::PUBLISH_A, "" },
            { Step::END_A, "cancel+close" },
            { Step::PUBLISH_B, "" },
            { Step::CANCEL, "taken" },
            { Step::CANCEL_SENT, "0" },
            { Step::END_B, "close" } } },
    };
}

TEST(FenroOperationEndingTest, EachPartGoesOnceWhoeverComesFirst)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.m_name);
        FenroOperationEnding ending;
        std::string published;
        for (size_t i = 0; i < c.m_actions.size(); ++i)
        {
            const Action& action = c.m_actions[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            bool isCancel = true;
            bool isClose = true;
            switch (action.m_step)
            {
            case Step::PUBLISH_A:
            case Step::PUBLISH_B:
            case Step::PUBLISH_NONE:
                published = (Step::PUBLISH_A == action.m_step) ? "A" : (Step::PUBLISH_B == action.m_step) ? "B" : "";
                ending.Publish(Handle(published.c_str()));
                break;
            case Step::CANCEL:
            {
                hs2::TOperationHandle handle;
                const Claim claim = ending.TakeCancel(handle);
                EXPECT_EQ(action.m_expected, NameOf(claim));
                // The handle to cancel is the one published, given only with the claim.
                EXPECT_EQ((Claim::TAKEN == claim) ? published : std::string(), handle.operationId.guid);
                break;
            }
            case Step::CANCEL_SENT:
                EXPECT_EQ(action.m_expected, ending.EndCancel() ? "1" : "0");
                break;
            case Step::CLOSE_A:
                isCancel = false;
                ending.TakeEnding(Handle("A"), isCancel, isClose);
                EXPECT_EQ(action.m_expected, Parts(isCancel, isClose));
                break;
            case Step::END_A:
            case Step::END_B:
                ending.TakeEnding(Handle((Step::END_A == action.m_step) ? "A" : "B"), isCancel, isClose);
                EXPECT_EQ(action.m_expected, Parts(isCancel, isClose));
                break;
            }
        }
    }
}
}
