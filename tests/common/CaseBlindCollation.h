/*
 * Supplies a collation whose collator compares byte strings after lowering each byte.
 * CreateCollator is the way in: it hands out a CaseBlindCollator, whose Compare does the work. The
 * other factories and getters end in Unused, which throws, so a code path that starts to need one
 * of them shows itself at once.
 */
#pragma once
// A collation that orders byte strings without regard to ASCII letter case; it offers nothing
// else.

#include "DSI/Client/ICollation.h"
#include "DSI/Client/ICollator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <cctype>
#include <stdexcept>

namespace TalvoTest
{
    class CaseBlindCollator : public Talvo::DSI::ICollator
    {
    public:
        talvo_int32 Compare(const unsigned char* in_left, unsigned int in_leftLength, const unsigned char* in_right,
                            unsigned int in_rightLength) override
        {
            // Walks the common length only; the first pair that differs after lowering decides.
            // "abc" against "ABD" gives 99 - 100 = -1.
            for (unsigned int i = 0; (i < in_leftLength) && (i < in_rightLength); ++i)
            {
                // Lowering, as against raising, places the characters between Z and a before the
                // letters: '_' (95) sorts before 'B', which counts as 98.
                const int left = std::tolower(in_left[i]);
                const int right = std::tolower(in_right[i]);
                if (left != right)
                {
                    return left - right;
                }
            }
            // With an equal common part the shorter string comes first: "ab" against "ABC" gives 2
            // - 3 = -1. Zero means equal in all but case.
            return static_cast<talvo_int32>(in_leftLength) - static_cast<talvo_int32>(in_rightLength);
        }
    };

    class CaseBlindCollation : public Talvo::DSI::ICollation
    {
    public:
        // Equality is identity: two separate instances count as different collations.
        bool IsEqual(const ICollation& in_other) const override { return this == &in_other; }
        const Talvo::Support::talvo_wstring& GetCollationName() const override { Unused(); }
        const Talvo::Support::TDWGuid& GetTypeID() const override { Unused(); }
        Talvo::Support::AutoPtr<Talvo::DSI::ICollator> CreateCollator(Talvo::Support::EncodingType) const override
        {
            return Talvo::Support::AutoPtr<Talvo::DSI::ICollator>(new CaseBlindCollator());
        }
        Talvo::Support::AutoPtr<Talvo::DSI::ILikeMatcher> CreateLikeMatcher(const unsigned char*, unsigned int,
                                                                          const unsigned char*, unsigned int,
                                                                          Talvo::Support::EncodingType) const override
        {
            Unused();
        }
        Talvo::Support::AutoPtr<Talvo::Support::IHasher> CreateHasher(Talvo::Support::EncodingType) const override
        {
            Unused();
        }
        Talvo::Support::AutoPtr<Talvo::Support::ISortKeyGetter> CreateSortKeyGetter(
            Talvo::Support::EncodingType) const override
        {
            Unused();
        }
        bool CanConstructOriginalKey(Talvo::DSI::IConnection&, const Talvo::DSI::IColumn&) const override { Unused(); }

    private:
        // The noreturn attribute lets callers that must return a value or a reference end without
        // a return statement.
        [[noreturn]] static void Unused() { throw std::logic_error("not offered by the case-blind collation"); }
    };
}
