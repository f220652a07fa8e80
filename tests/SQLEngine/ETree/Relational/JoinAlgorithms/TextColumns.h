#pragma once
// Columns VARCHAR(40), LONGVARCHAR and VARCHAR(40) over the engine tests' connection, with swap
// files in a folder of the test's own, and the read of a cell in pieces.

#include "SwapFolder.h"

#include "../../TextRowsRelation.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

namespace JoinTest
{
    using namespace Talvo;

    struct TextColumns : SwapFolder
    {
        TextColumns() : m_columns(true)
        {
            for (const talvo_int16 type : {SQL_VARCHAR, SQL_LONGVARCHAR, SQL_VARCHAR})
            {
                Support::AutoPtr<Support::SqlTypeMetadata> metadata =
                    Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(type);
                if (SQL_VARCHAR == type)
                {
                    metadata->SetLength(40);
                    metadata->SetOctetLength(40);
                    metadata->SetColumnSize(40);
                }
                m_columns.AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                    std::move(metadata), Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
            }
        }

        /// The current row's cell read through RetrieveData in pieces of in_piece bytes; nullopt
        /// for NULL.
        template <typename SourceT>
        ETreeTest::TextCell Cell(SourceT& io_source, talvo_uint16 in_column, talvo_int64 in_piece)
        {
            Support::DataRequest request(*m_columns.GetColumn(in_column)->GetMetadata(), false);
            request.SetMaxSize(in_piece);
            std::string whole;
            bool more = true;
            while (more)
            {
                request.SetOffset(static_cast<talvo_int64>(whole.size()));
                more = io_source.RetrieveData(in_column, request);
                Support::SqlData* data = request.GetSqlData();
                if (data->IsNull())
                {
                    return std::nullopt;
                }
                whole.append(static_cast<const char*>(data->GetBuffer()), data->GetLength());
            }
            return whole;
        }

        TalvoTest::EngineTestStatement m_statement;
        DSI::DSIResultSetColumns m_columns;
    };
}
