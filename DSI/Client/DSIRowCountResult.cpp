#include "DSI/Client/DSIRowCountResult.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    [[noreturn]] void ThrowRowCountError(const wchar_t* in_messageKey)
    {
        TALVO_THROW(DSIException(DIAG_GENERAL_ERROR, LocalizableDiagnostic(DSI_ERROR, in_messageKey)));
    }

    [[noreturn]] void ThrowNoCursor()
    {
        ThrowRowCountError(L"CannotPerformCursorOrDataRetrievalOperationOnRowCountResult");
    }
}

DSIRowCountResult::DSIRowCountResult()
{
}

DSIRowCountResult::~DSIRowCountResult()
{
}

talvo_uint64 DSIRowCountResult::BulkFetch(talvo_uint64, const std::vector<IBulkProcessor*>&)
{
    ThrowRowCountError(L"FuncNotSupported");
}

void DSIRowCountResult::CloseCursor()
{
    ThrowNoCursor();
}

void DSIRowCountResult::SetDataNeeded(talvo_uint16, bool)
{
    ThrowNoCursor();
}

bool DSIRowCountResult::GetDataNeeded(talvo_uint16)
{
    ThrowNoCursor();
}

bool DSIRowCountResult::RetrieveData(talvo_uint16, SqlData*, talvo_int64, talvo_int64)
{
    ThrowNoCursor();
}

void DSIRowCountResult::MarkCell(talvo_uint16)
{
    ThrowRowCountError(L"CellmarkingNotSupported");
}

DSIResultType DSIRowCountResult::GetResultType()
{
    return DSI_ROW_COUNT;
}

IColumns* DSIRowCountResult::GetSelectColumns()
{
    return nullptr;
}

bool DSIRowCountResult::IsBulkFetchSupported(std::set<talvo_uint16>&)
{
    return false;
}

void DSIRowCountResult::SetCursorType(DSICursorType)
{
    ThrowNoCursor();
}

void DSIRowCountResult::SetFetchRowsetSize(talvo_uint64)
{
    ThrowNoCursor();
}

bool DSIRowCountResult::Move(DSIDirection, talvo_int64)
{
    ThrowNoCursor();
}
}
}
