/*
 * Copies a held value into the target of a cell request, choosing the way by the target's type.
 * The SqlData overload settles NULL and passes the bytes to the raw overload, which hands out
 * binary and character data by offset and size and copies other types whole. The wide-string
 * overload leaves the work to DSITypeUtilities.
 */
#include "SQLEngine/ETree/ETSatisfyWith.h"

#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
bool SatisfyWith(Support::DataRequest& io_request, const Support::talvo_wstring& in_value)
{
    return DSI::DSITypeUtilities::OutputWVarCharStringData(in_value, io_request.GetSqlData(), io_request.GetOffset(),
                                                           io_request.GetMaxSize());
}

bool SatisfyWith(Support::DataRequest& io_toSatisfy, const void* in_data, unsigned in_length)
{
    Support::SqlData* target = io_toSatisfy.GetSqlData();
    if (nullptr == target)
    {
        SE_THROW_INVALID_OPR("SatisfyWith");
    }
    const Support::SqlTypeMetadata* metadata = target->GetMetadata();
    if (metadata->IsBinaryType() || metadata->IsAnyCharacterType())
    {
        return DSI::DSITypeUtilities::OutputVarBinaryData(in_data, in_length, target, io_toSatisfy.GetOffset(),
                                                          io_toSatisfy.GetMaxSize());
    }
    if (nullptr == in_data)
    {
        target->SetNull(true);
        return false;
    }
    // The copy below runs for in_length bytes, so a longer value would write past the target's
    // buffer.
    TALVO_ASSERT(in_length == io_toSatisfy.GetSqlData()->GetLength());
    std::memcpy(target->GetBuffer(), in_data, in_length);
    return false;
}

bool SatisfyWith(Support::DataRequest& io_request, Support::SqlData& in_value)
{
    // Set in both cases, as the fixed-length copy leaves the flag alone.
    io_request.GetSqlData()->SetNull(in_value.IsNull());
    if (in_value.IsNull())
    {
        return false;
    }
    return SatisfyWith(io_request, in_value.GetBuffer(), in_value.GetLength());
}
}
}
