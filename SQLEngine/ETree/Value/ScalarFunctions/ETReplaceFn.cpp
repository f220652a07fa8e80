/*
 * Replaces matches in one of two ways, chosen by the string type. Narrow text is walked twice,
 * first to count matches and check the final size, then to build the result. Wide text is copied
 * and left to the string's own Replace.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETReplaceFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETReplaceFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETReplaceFn");
}

template <typename S>
bool ETReplaceFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_firstData);
    const ETStringText<S> find(m_secondData);
    const ETStringText<S> replacement(m_thirdData);
    if constexpr (std::is_same<S, std::string>::value)
    {
        const size_t length = text.Positions().Length();
        const size_t findLength = find.Positions().Length();
        const size_t replacementLength = replacement.Positions().Length();
        // The result's size first, so that a too large one is refused before it is built.
        size_t matches = 0;
        // Resuming after the whole match keeps matches from overlapping: "aa" in "aaa" matches
        // once, at 0.
        for (size_t at = text.Find(find, 0); std::string::npos != at; at = text.Find(find, at + findLength))
        {
            ++matches;
        }
        // Called only for its range check; the value is dropped. The sum is signed because a
        // shorter replacement shrinks the text: length 10 with two matches, 3 units replaced by 1,
        // gives 10 + 2 * (1 - 3) = 6.
        Support::talvo_number_cast<talvo_uint32>(static_cast<long long>(length) +
                                                 static_cast<long long>(matches) *
                                                     (static_cast<long long>(replacementLength) -
                                                      static_cast<long long>(findLength)));
        std::string result;
        result.reserve(length + matches * replacementLength - matches * findLength);
        size_t done = 0;
        // Must step exactly as the counting loop does, or the checked and reserved size no longer
        // fits the result.
        for (size_t at = text.Find(find, 0); std::string::npos != at; at = text.Find(find, at + findLength))
        {
            result.append(text.Positions().Units() + done, at - done);
            result.append(replacement.Positions().Units(), replacementLength);
            done = at + findLength;
        }
        // Adds the tail after the last match; with no match, done is still 0 and this copies the
        // whole text.
        result.append(text.Positions().Units() + done, length - done);
        return ETStringText<S>::Write(io_data, result);
    }
    else
    {
        Support::talvo_wstring result = text.GetText();
        result.Replace(find.GetText(), replacement.GetText());
        return ETStringText<S>::Write(io_data, result);
    }
}

template class ETReplaceFn<std::string>;
template class ETReplaceFn<Support::talvo_wstring>;
}
}
