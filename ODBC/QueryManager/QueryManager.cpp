#include "ODBC/QueryManager/QueryManager.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/DSIStmtPropertyKey.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

QueryManager::QueryManager(Statement& in_statement)
    : m_statement(in_statement),
      m_cachedRowsetSize(in_statement.GetDSIStatement()->GetProperty(DSI::DSI_STMT_ROWSET_SIZE)->GetUIntNativeValue())
{
}

QueryManager::~QueryManager() = default;

SQLRETURN QueryManager::FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize,
                                    SQLUSMALLINT* io_rowStatusArray, SQLULEN* out_rowsFetched)
{
    if (!m_cursor.has_value())
    {
        InitializeCursor();
    }
    // The data store hears of a rowset size only when it changes.
    if (in_rowsetSize != m_cachedRowsetSize)
    {
        DSI::IStatement& dsiStatement = *m_statement.GetDSIStatement();
        AutoPtr<AttributeData> value = AttributeData::MakeNewUIntNativeAttributeData(in_rowsetSize);
        AutoPtr<AttributeData> similar = dsiStatement.GetNewSimilarValue(DSI::DSI_STMT_ROWSET_SIZE, *value);
        if (!similar.IsNull() && (similar->GetUIntNativeValue() != value->GetUIntNativeValue()))
        {
            value = std::move(similar);
        }
        dsiStatement.SetProperty(DSI::DSI_STMT_ROWSET_SIZE, value.Detach());
        m_cachedRowsetSize = in_rowsetSize;
    }
    return m_cursor->FetchRowset(in_orientation, in_offset, in_rowsetSize, *m_statement.GetARD(), io_rowStatusArray,
                                 out_rowsFetched);
}

void QueryManager::InitializeCursor()
{
    TALVO_ASSERT_MSG(!m_cursor.has_value(), "!m_cursor");
    DSI::IResult* result = GetCurrentResult();
    if (nullptr == result)
    {
        TALVO_THROW(ODBCInternalException("NoMoreDataToFetch"));
    }
    if (SQL_CURSOR_FORWARD_ONLY != m_statement.GetAttribute(SQL_ATTR_CURSOR_TYPE)->GetUIntNativeValue())
    {
        TALVO_THROW(ODBCInternalException("InvalidCursorType"));
    }
    const bool variableBookmarks = SQL_UB_VARIABLE == m_statement.GetAttribute(SQL_ATTR_USE_BOOKMARKS)->GetUIntNativeValue();
    const bool restrictGetData =
        1 != DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_RETRIEVE_DATA_ANY_ORDER)->GetInt16Value();
    m_cursor.emplace(m_statement, result, m_statement.GetDiagManager(), variableBookmarks, restrictGetData);
}

talvo_uint64 QueryManager::GetCursorRow()
{
    TALVO_ASSERT_MSG(m_cursor.has_value(), "m_cursor");
    return m_cursor->GetCurrentRow();
}

bool QueryManager::IsCursorOnValidRow() const
{
    return m_cursor.has_value() && m_cursor->IsOnRow();
}

void QueryManager::CloseCursor()
{
    m_statement.GetImplRowDescriptor()->Reset();
    m_cursor.reset();
}
