/*
 * Joins three pieces: the text before the start, the inserted text and the text after the deleted
 * characters. Character positions become unit offsets first, and the joined result stays in
 * m_buffer while Write serves the request from it.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETInsertFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include "Support/Exceptions/NumberCast.h"
#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETInsertFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETInsertFn");
}

template <typename S>
bool ETInsertFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_firstData);
    const ETStringText<S> insert(m_fourthData);
    const auto& positions = text.Positions();
    // For 'abcdef' with start 3 and length 2, prefix and deleted are both 2, so 'ab' and 'ef'
    // remain around the insert. Widening to long long before the subtraction keeps the smallest
    // int from overflowing.
    const long long prefix = std::max(static_cast<long long>(*m_secondTypeData) - 1, 0LL);
    const long long deleted = std::max(static_cast<long long>(*m_thirdTypeData), 0LL);
    const size_t prefixEnd = positions.OffsetOf(prefix);
    const size_t suffixStart = positions.OffsetOf(prefix + deleted);
    const size_t insertLength = insert.Positions().Length();
    // Called only for its range check: the cast value is dropped, and a result that is too long
    // raises before anything is copied.
    Support::talvo_number_cast<talvo_uint32>(static_cast<unsigned long long>(prefixEnd) + insertLength +
                                             (positions.Length() - suffixStart));
    if constexpr (std::is_same<S, std::string>::value)
    {
        m_buffer.assign(positions.Units(), prefixEnd);
        m_buffer.append(insert.Positions().Units(), insertLength);
        m_buffer.append(positions.Units() + suffixStart, positions.Length() - suffixStart);
    }
    else
    {
        m_buffer = text.Slice(0, prefixEnd) + insert.GetText() + text.Slice(suffixStart, positions.Length());
    }
    return ETStringText<S>::Write(io_data, m_buffer);
}

template class ETInsertFn<std::string>;
template class ETInsertFn<Support::talvo_wstring>;
}
}
