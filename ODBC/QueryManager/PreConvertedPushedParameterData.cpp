/*
 * Keeps each parameter's converted values as one byte stream and plays them back in the order they
 * were added. A value is a marker byte, followed for a non-null value by a 4-byte length if the
 * context's Length is 0, and then by the data. Adding and appending work at the end of the stream,
 * while reading and skipping move ReadIndex through it. Values carry no row number, so each row
 * must read or skip exactly one value per parameter, or later rows receive the wrong data. A
 * change to the format has to be made in the add, append, read and skip methods together.
 */
#include "ODBC/QueryManager/PreConvertedPushedParameterData.h"

#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <cstring>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

PreConvertedPushedParameterData::PreConvertedPushedParameterData(const std::vector<Layout>& in_layouts) :
    m_convertedParamData(in_layouts.size())
{
    for (size_t i = 0; i < in_layouts.size(); ++i)
    {
        if (Layout::NONE != in_layouts[i])
        {
            // Having a context at all is what marks a parameter as pre-converted; entries with
            // Layout::NONE stay empty.
            m_convertedParamData[i].emplace();
            if (Layout::VARIABLE_LENGTH == in_layouts[i])
            {
                // Zero selects a stored length per value. For FIXED_LENGTH the field stays unset
                // until AddConvertedValue sees the first non-null value.
                m_convertedParamData[i]->Length = 0;
            }
        }
    }
}

PreConvertedPushedParameterData::PreConvertedPushedParameterData(Statement& in_statement, talvo_uint16 in_numParams) :
    PreConvertedPushedParameterData(LayoutsOf(in_statement, in_numParams))
{
}

// Static because the delegating constructor calls it before any member exists.
std::vector<PreConvertedPushedParameterData::Layout> PreConvertedPushedParameterData::LayoutsOf(Statement& in_statement,
                                                                                               talvo_uint16 in_numParams)
{
    ImplParamDescriptor& ipd = *in_statement.GetImplParamDescriptor();
    AppDescriptor& apd = *in_statement.GetAPD();
    std::vector<Layout> layouts(in_numParams, Layout::NONE);
    for (talvo_uint16 i = 1; i <= in_numParams; ++i)
    {
        TALVO_ASSERT_MSG(ipd.DynamicHasRecord(i), "m_records[in_recNumber]");
        const ImplParamDescriptorRecord& record = ipd.GetRecordOrDefault(i);
        // Parameters of other kinds, such as pure output ones, have no input value to convert and
        // keep Layout::NONE.
        const bool isInput = (SQL_PARAM_INPUT == record.GetParameterType()) || (SQL_PARAM_INPUT_OUTPUT == record.GetParameterType());
        if (isInput && in_statement.ShouldKivHandlePushedParamsFor(record.GetMetadata(), *apd.GetRecord(i)))
        {
            layouts[i - 1] = record.GetMetadata().IsCharacterOrBinaryType() ? Layout::VARIABLE_LENGTH : Layout::FIXED_LENGTH;
        }
    }
    return layouts;
}

bool PreConvertedPushedParameterData::IsPreConvertedPushedParam(talvo_uint16 in_paramNumber) const
{
    TALVO_FATAL_ASSERT((0 != in_paramNumber) && (in_paramNumber <= m_convertedParamData.size()));
    return m_convertedParamData[in_paramNumber - 1].has_value();
}

PreConvertedPushedParameterData::Context& PreConvertedPushedParameterData::GetContext(talvo_uint16 in_paramNumber)
{
    TALVO_ASSERT(IsPreConvertedPushedParam(in_paramNumber));
    return *m_convertedParamData[in_paramNumber - 1];
}

void PreConvertedPushedParameterData::AddConvertedValue(talvo_uint16 in_paramNumber, const SqlData* in_data)
{
    Context& ctxt = GetContext(in_paramNumber);
    // Position of the marker about to be written; AppendDataToPreviouslyAddedConvertedValue later
    // finds the value's length field from it.
    const talvo_uint64 markerIndex = ctxt.Data.size();
    if (nullptr == in_data)
    {
        ctxt.Data.push_back(Context::DEFAULT_VALUE);
    }
    else if (in_data->IsNull())
    {
        ctxt.Data.push_back(Context::NULL_VALUE);
    }
    else
    {
        const talvo_uint32 length = in_data->GetLength();
        // NULL and DEFAULT values do not get here, so they leave a fixed length undecided however
        // many come first.
        if (!ctxt.Length.has_value())
        {
            ctxt.Length = length;
        }
        // Readers of a fixed-length stream find the next marker by this length alone, so one value
        // of another size would shift every value after it.
        TALVO_ASSERT(!*ctxt.Length || (in_data->GetLength() == *ctxt.Length));
        ctxt.Data.push_back(Context::NON_NULL_VALUE);
        if (0 == *ctxt.Length)
        {
            // The length is stored in native byte order and copied out again with memcpy, since it
            // can sit at an unaligned address. A variable-length value of 3 bytes takes 1 + 4 + 3
            // = 8 bytes.
            const talvo_uint8* lengthBytes = reinterpret_cast<const talvo_uint8*>(&length);
            ctxt.Data.insert(ctxt.Data.end(), lengthBytes, lengthBytes + sizeof(length));
        }
        const talvo_uint8* bytes = static_cast<const talvo_uint8*>(const_cast<SqlData*>(in_data)->GetBuffer());
        ctxt.Data.insert(ctxt.Data.end(), bytes, bytes + length);
    }
    ctxt.LastAddedValueIndex = markerIndex;
}

// Adds the piece at the end of the stream and then raises the stored length to match. A 3-byte
// value at index 0 extended by 2 bytes grows the stream from 8 to 10 bytes, and the length at
// index 1 changes from 3 to 5.
void PreConvertedPushedParameterData::AppendDataToPreviouslyAddedConvertedValue(talvo_uint16 in_paramNumber, const SqlData& in_data)
{
    Context& ctxt = GetContext(in_paramNumber);
    TALVO_ASSERT(ctxt.Length.has_value());
    TALVO_ASSERT(!*ctxt.Length);
    TALVO_ASSERT(ctxt.LastAddedValueIndex + sizeof(talvo_uint32) < ctxt.Data.size());
    // A NULL or DEFAULT value has no length field, so there is nothing a piece could extend.
    TALVO_ASSERT(Context::NON_NULL_VALUE == ctxt.Data[ctxt.LastAddedValueIndex]);
    talvo_uint32 length = 0;
    std::memcpy(&length, &ctxt.Data[ctxt.LastAddedValueIndex + 1], sizeof(length));
    // The last value must end the buffer, or the piece would land inside another value.
    TALVO_ASSERT(ctxt.LastAddedValueIndex + 1 + sizeof(length) + length == ctxt.Data.size());

    const talvo_uint32 pieceLength = in_data.GetLength();
    const talvo_uint8* bytes = static_cast<const talvo_uint8*>(const_cast<SqlData&>(in_data).GetBuffer());
    ctxt.Data.insert(ctxt.Data.end(), bytes, bytes + pieceLength);
    length += pieceLength;
    // The address is worked out again from the index, because the insert above may have moved the
    // buffer.
    std::memcpy(&ctxt.Data[ctxt.LastAddedValueIndex + 1], &length, sizeof(length));
}

bool PreConvertedPushedParameterData::GetNextConvertedValue(talvo_uint16 in_paramNumber, SqlData& io_target)
{
    Context& ctxt = GetContext(in_paramNumber);
    // Restoring this position after a failure leaves the value unread, so SkipNextConvertedValue
    // can still pass over it as a whole. Changes already made to io_target are not undone.
    const talvo_uint64 start = ctxt.ReadIndex;
    try
    {
        return DoGetNextConvertedValue(ctxt, io_target);
    }
    catch (...)
    {
        ctxt.ReadIndex = start;
        throw;
    }
}

bool PreConvertedPushedParameterData::DoGetNextConvertedValue(Context& io_ctxt, SqlData& io_target)
{
    TALVO_ASSERT(io_ctxt.ReadIndex < io_ctxt.Data.size());
    const talvo_uint8 marker = io_ctxt.Data[io_ctxt.ReadIndex++];
    // The target is left untouched for DEFAULT; the return value is the caller's sole sign of it.
    if (Context::DEFAULT_VALUE == marker)
    {
        return false;
    }
    if (Context::NULL_VALUE == marker)
    {
        io_target.SetNull(true);
        return true;
    }
    TALVO_ASSERT_MSG(Context::NON_NULL_VALUE == marker, "Invalid enum value %lld", static_cast<long long>(marker));
    // Clears a null state that an earlier row may have left in the same target.
    io_target.SetNull(false);
    TALVO_ASSERT(io_ctxt.Length.has_value());
    talvo_uint32 length = *io_ctxt.Length;
    if (0 == length)
    {
        TALVO_ASSERT(io_ctxt.ReadIndex + sizeof(length) <= io_ctxt.Data.size());
        std::memcpy(&length, &io_ctxt.Data[io_ctxt.ReadIndex], sizeof(length));
        io_ctxt.ReadIndex += sizeof(length);
        // The target must learn the length before its size is compared and its buffer requested
        // below. A fixed-length target has to report a sufficient length by itself.
        io_target.SetLength(length);
    }
    TALVO_ASSERT(io_ctxt.ReadIndex + length <= io_ctxt.Data.size());
    const size_t destSize = io_target.GetLength();
    if (destSize < length)
    {
        Impl::abort_helper abort(__func__, __FILE__, __LINE__, "in_destSize = %zu < %zu = in_size_toCopy");
        abort.OutputAbortMessage("in_destSize = %zu < %zu = in_size_toCopy", destSize, static_cast<size_t>(length));
    }
    // An empty value may be the last one in the stream; ReadIndex then equals the size, and
    // indexing Data there would be out of range.
    if (0 != length)
    {
        std::memcpy(io_target.GetBuffer(), &io_ctxt.Data[io_ctxt.ReadIndex], length);
    }
    io_ctxt.ReadIndex += length;
    return true;
}

void PreConvertedPushedParameterData::SkipNextConvertedValue(talvo_uint16 in_paramNumber)
{
    // Called while an error of the row is already on its way: any inconsistency here would leave
    // later rows reading the wrong values, so it ends the process.
    TALVO_FATAL_ASSERT(IsPreConvertedPushedParam(in_paramNumber));
    // Repeats the parsing of DoGetNextConvertedValue without a target. It takes the context
    // directly, since GetContext checks with the ordinary assertion and not the fatal one used
    // here.
    Context& ctxt = *m_convertedParamData[in_paramNumber - 1];
    TALVO_FATAL_ASSERT(ctxt.ReadIndex < ctxt.Data.size());
    const talvo_uint8 marker = ctxt.Data[ctxt.ReadIndex++];
    if ((Context::NULL_VALUE == marker) || (Context::DEFAULT_VALUE == marker))
    {
        return;
    }
    TALVO_FATAL_ASSERT(Context::NON_NULL_VALUE == marker);
    TALVO_FATAL_ASSERT(ctxt.Length.has_value());
    talvo_uint32 length = *ctxt.Length;
    if (0 == length)
    {
        TALVO_FATAL_ASSERT(ctxt.ReadIndex + sizeof(length) <= ctxt.Data.size());
        std::memcpy(&length, &ctxt.Data[ctxt.ReadIndex], sizeof(length));
        ctxt.ReadIndex += sizeof(length);
    }
    TALVO_FATAL_ASSERT(ctxt.ReadIndex + length <= ctxt.Data.size());
    // Ends on the next value's marker: a variable-length value of 3 bytes moves ReadIndex by 1 + 4
    // + 3 = 8 in total.
    ctxt.ReadIndex += length;
}
