#include "SQLEngine/ETree/Statement/ETCreateTableAsSelectStatement.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/ITableTemplate.h"
#include "DSI/Memory/IMemoryContext.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SEUtils.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/ETree/ETMetadataEquality.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Statement/ETDMLSupport.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
ETCreateTableAsSelectStatement::ETCreateTableAsSelectStatement(DSIExtDataEngineContext* in_deContext,
                                                               Support::SharedPtr<TableSpecification> in_tableSpecification,
                                                               Support::AutoPtr<ETRelationalExpr> in_query,
                                                               Support::AutoPtr<ETMemoryManager> in_memoryManager,
                                                               const DSI::IMemoryContext& in_cancelSource)
    : m_deContext(in_deContext),
      m_tableSpecification(std::move(in_tableSpecification)),
      m_relExp(std::move(in_query)),
      m_cancelSource(in_cancelSource),
      m_memoryManager(std::move(in_memoryManager)),
      m_rowCount(0)
{
    TALVO_ASSERT(m_deContext);
    if (m_tableSpecification.IsNull() || m_relExp.IsNull() || m_memoryManager.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    const talvo_uint16 colCount = m_relExp->GetColumnCount();
    DSI::IColumns* tableSpecColumns = m_tableSpecification->GetColumns();
    TALVO_ASSERT(colCount == tableSpecColumns->GetColumnCount());
    m_dataRequests.reserve(colCount);
    for (talvo_uint16 column = 0; column < colCount; ++column)
    {
        const Support::SqlTypeMetadata& type = *m_relExp->GetColumn(column)->GetMetadata();
        TALVO_ASSERT(ETIsMetadataEqual(type, *tableSpecColumns->GetColumn(column)->GetMetadata(), false));
        m_dataRequests.push_back(ETMakeColumnRequest(type).Detach());
    }
}

ETCreateTableAsSelectStatement::~ETCreateTableAsSelectStatement() {}

void ETCreateTableAsSelectStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitCreateTableAsSelectStatement(this);
}

Support::talvo_wstring ETCreateTableAsSelectStatement::GetLogString() const
{
    return Support::talvo_wstring(L"ETCreateTableAsSelectStatement");
}

bool ETCreateTableAsSelectStatement::GetRowCount(talvo_uint64& out_rowCount)
{
    out_rowCount = m_rowCount;
    return true;
}

void ETCreateTableAsSelectStatement::DoExecuteCurrentParamSet()
{
    DSIExtSqlDataEngine* engine = m_deContext->GetDataEngine();
    const Support::talvo_wstring catalog = m_tableSpecification->GetCatalog();
    const Support::talvo_wstring schema = m_tableSpecification->GetSchema();
    const Support::talvo_wstring name = m_tableSpecification->GetName();
    m_rowCount = 0;
    if (engine->DoesTableExist(catalog, schema, name))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS), {name}));
    }
    Support::AutoPtr<DSI::ITableTemplate> tableTemplate = engine->BeginCreateTable(m_tableSpecification);
    if (tableTemplate.IsNull())
    {
        const Support::AttributeData* separator = m_deContext->GetProperty(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR);
        const Support::talvo_wstring sep = (nullptr == separator) ? Support::talvo_wstring::Empty() : separator->GetWStringValue();
        const bool qualify = !catalog.IsNull() || !schema.IsNull();
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_CANNOT_CREATE_TABLE),
                                        {GetSchemaQualifiedNameForEntity(qualify, catalog, schema, name, sep)}));
    }
    try
    {
        m_memoryManager->Allocate();
        try
        {
            m_relExp->Open(ETRelationalExpr::Context());
            InsertInto(*tableTemplate);
            tableTemplate->Finalize();
        }
        catch (...)
        {
            if (m_relExp->IsOpen())
            {
                m_relExp->Close();
            }
            m_memoryManager->Free();
            throw;
        }
        m_relExp->Close();
        m_memoryManager->Free();
    }
    catch (...)
    {
        tableTemplate.Clear();
        DropUnfinishedTable();
        throw;
    }
}

void ETCreateTableAsSelectStatement::InsertInto(DSI::ITableTemplate& io_template)
{
    TALVO_ASSERT(m_relExp->IsOpen());
    const talvo_uint16 targetTableColCount = m_relExp->GetColumnCount();
    TALVO_ASSERT(targetTableColCount == m_dataRequests.size());
    m_rowCount = 0;
    const ETMoveRequest next;
    CheckAndThrowIfCanceled(m_cancelSource.IsCanceled());
    while (m_relExp->Move(next))
    {
        io_template.AppendRow();
        for (talvo_uint16 column = 0; column < targetTableColCount; ++column)
        {
            ETCopyCell(*m_relExp, column, *m_dataRequests[column],
                       [&io_template, column](Support::SqlData* in_data, talvo_int64 in_offset, bool in_isDefault) {
                           return io_template.WriteData(column, in_data, in_offset, in_isDefault);
                       },
                       column + 1);
        }
        ++m_rowCount;
        CheckAndThrowIfCanceled(m_cancelSource.IsCanceled());
    }
}

void ETCreateTableAsSelectStatement::DropUnfinishedTable()
{
    // The template went without Finalize; a data store that already made the table would keep
    // it with the rows written so far.
    try
    {
        DSIExtSqlDataEngine* engine = m_deContext->GetDataEngine();
        const TableSpecification& table = *m_tableSpecification;
        if (engine->DoesTableExist(table.GetCatalog(), table.GetSchema(), table.GetName()))
        {
            engine->DropTable(table.GetCatalog(), table.GetSchema(), table.GetName(), TABLE_DROP_DEFAULT);
        }
    }
    catch (const Support::ErrorException& e)
    {
        // The failure that ended the insert leaves; this one is not kept from the application.
        if (nullptr != m_deContext->GetWarningListener())
        {
            m_deContext->GetWarningListener()->PostError(e);
        }
    }
}
}
}
