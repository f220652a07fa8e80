// INSERT statements in the server's INSERT INTO TABLE form: a query under the named columns, or
// the VALUES rows of every parameter set of one execution in a single statement, so that a batch
// of parameter sets costs the server one request.

#include "SQLizer/FenroSQLizer.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerConstants.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace Fenro
{
using namespace SQLEngine;

namespace
{
    const char* const FENRO_INSERT_LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const FENRO_INSERT_LOG_CLASS = "GVSQLizer";

#define FENRO_INSERT_ENTRANCE(name) \
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), FENRO_INSERT_LOG_NAMESPACE, FENRO_INSERT_LOG_CLASS, name)

    /// The text of every column a row names no value for.
    const std::string& InsertNullLiteral()
    {
        static const std::string text = "NULL";
        return text;
    }

    talvo_int16 SqlTypeOf(const Support::SqlTypeMetadata* in_metadata)
    {
        if (nullptr == in_metadata)
        {
            SE_THROW_INVALID_OPR("FenroSQLizer::GenerateInsertValues");
        }
        return in_metadata->GetSqlType();
    }

    /// Puts the parameter sources, and the set number a later log line names, back as they were
    /// when the INSERT was begun: the sets belong to the call that read them.
    class InsertSourcesRestorer
    {
    public:
        InsertSourcesRestorer(std::vector<DSI::IParameterSource*>*& io_sources, talvo_uint64& io_setNumber)
            : m_sources(io_sources), m_saved(io_sources), m_setNumber(io_setNumber), m_savedSetNumber(io_setNumber)
        {
        }

        ~InsertSourcesRestorer()
        {
            m_sources = m_saved;
            m_setNumber = m_savedSetNumber;
        }

    private:
        std::vector<DSI::IParameterSource*>*& m_sources;
        std::vector<DSI::IParameterSource*>* m_saved;
        talvo_uint64& m_setNumber;
        const talvo_uint64 m_savedSetNumber;
    };
}

void FenroSQLizer::HandleInsert(AEInsert* in_node, std::string& out_text)
{
    FENRO_INSERT_ENTRANCE("HandleInsert");
    if (IsInsertValues(in_node))
    {
        WriteInsertValues(nullptr, out_text, in_node);
        return;
    }
    out_text += "INSERT INTO TABLE ";
    HandleTable(in_node->GetLeftOperand(), out_text);
    if (3 == in_node->GetChildCount())
    {
        // Without the list the query's columns would land in the table's first columns.
        AEValueList* columns = in_node->GetInsertColumns();
        out_text += " (";
        for (size_t i = 0; i < columns->GetChildCount(); ++i)
        {
            Support::talvo_wstring wideName;
            columns->GetChild(i)->GetAsValueExpr()->GetAsColumn()->GetName(wideName);
            std::string name = SQLizer::SQLizerText(wideName);
            QuoteIdentifier(name);
            out_text += (0 == i) ? name : ", " + name;
        }
        out_text += ")";
    }
    const std::string& source = VisitNode(in_node->GetRightOperand());
    SQLizer::SQLizerCheckTextLength(out_text.size() + 1 + source.size());
    out_text += " " + source;
}

void FenroSQLizer::GenerateInsertValues(DSI::IParameterSetIter* in_sets, std::string& out_text, AENode* in_statement)
{
    FENRO_INSERT_ENTRANCE("GenerateInsertValues");
    // Called on its own, after Generate or not: what an earlier generation left behind (a state
    // of a handler that threw) must not change how the rows are written.
    GetNameManager()->Initialize();
    GetQueryScopeManager()->Initialize();
    GetStateManager()->Initialize();
    GetVisitor()->ClearPreparedTexts();
    WriteNamingRefusals([&] { WriteInsertValues(in_sets, out_text, in_statement); });
}

void FenroSQLizer::WriteInsertValues(DSI::IParameterSetIter* in_sets, std::string& out_text, AENode* in_statement)
{
    AENode* statement = (nullptr == in_statement) ? GetRoot() : in_statement;
    if (!IsInsertValues(statement))
    {
        SE_THROW_INVALID_ARG();
    }
    bool hasSets = (nullptr != in_sets) && (0 != in_sets->GetParameterSetCount()) && in_sets->Next();

    AEInsert* insert = statement->GetAsStatement()->GetAsInsert();
    AETable* target = insert->GetLeftOperand();
    out_text += "INSERT INTO TABLE ";
    HandleTable(target, out_text);

    std::vector<unsigned long> columnOrder;
    const bool isColumnsNamed = (3 == insert->GetChildCount());
    m_columnTypes.clear();
    if (isColumnsNamed)
    {
        const AEValueList* columns = insert->GetInsertColumns();
        for (size_t i = 0; i < columns->GetChildCount(); ++i)
        {
            const AEColumn* column = columns->GetChild(i)->GetAsValueExpr()->GetAsColumn();
            columnOrder.push_back(column->GetColumnNum());
            m_columnTypes.push_back(SqlTypeOf(column->GetMetadata()));
        }
    }
    else
    {
        for (talvo_uint16 i = 0; i < target->GetColumnCount(); ++i)
        {
            m_columnTypes.push_back(SqlTypeOf(target->GetColumn(i)->GetMetadata()));
        }
    }

    std::vector<const std::string*> slots(target->GetColumnCount(), &InsertNullLiteral());
    std::vector<std::string> rowTexts;
    bool isFirst = true;
    const bool isValuesForm = GetSettings().m_supportsInsertValues;
    out_text += isValuesForm ? " VALUES " : " SELECT * FROM (";

    AEInsertionTable* rows = insert->GetRightOperand()->GetAsInsertionTable();
    const InsertSourcesRestorer restorer(m_paramSources, m_paramSetNumber);
    std::vector<DSI::IParameterSource*> sources;
    do
    {
        if (hasSets)
        {
            sources.clear();
            in_sets->GetParameterSet()->GetParamSources(sources);
            SetParamSources(&sources);
        }
        GenerateInsertionTableRows(rows, isFirst, isColumnsNamed ? &columnOrder : nullptr, slots, rowTexts, out_text);
        hasSets = hasSets && in_sets->Next();
    } while (hasSets);

    if (!isValuesForm)
    {
        // A name beginning with a letter: "74495f" alone reads as a FLOAT literal.
        Support::talvo_wstring tableName;
        target->GetTableName(tableName);
        std::string alias;
        FenroUtils::EncodeToHex(SQLizer::SQLizerText(tableName) + "I_", alias);
        SQLizer::SQLizerAppendText(out_text, ") AS C_" + alias);
    }
}

void FenroSQLizer::GenerateInsertionTableRows(AEInsertionTable* in_table, bool& io_isFirst,
                                              const std::vector<unsigned long>* in_columnOrder,
                                              std::vector<const std::string*>& io_slots,
                                              std::vector<std::string>& io_rowTexts, std::string& out_text)
{
    FENRO_INSERT_ENTRANCE("GenerateInsertionTableRows");
    const bool isValuesForm = GetSettings().m_supportsInsertValues;
    for (size_t i = 0; i < in_table->GetChildCount(); ++i)
    {
        if (io_isFirst)
        {
            io_isFirst = false;
        }
        else
        {
            out_text += isValuesForm ? ", " : " UNION ALL ";
        }
        out_text += isValuesForm ? "(" : " SELECT ";
        GenerateInsertionTableRow(in_table->GetChild(i)->GetAsValueList(), in_columnOrder, io_slots, io_rowTexts,
                                  out_text);
        if (isValuesForm)
        {
            out_text += ")";
        }
    }
}

void FenroSQLizer::GenerateInsertionTableRow(AEValueList* in_row, const std::vector<unsigned long>* in_columnOrder,
                                             std::vector<const std::string*>& io_slots,
                                             std::vector<std::string>& io_rowTexts, std::string& out_text)
{
    FENRO_INSERT_ENTRANCE("GenerateInsertionTableRow");
    const size_t count = in_row->GetChildCount();
    if (count != ((nullptr != in_columnOrder) ? in_columnOrder->size() : io_slots.size()))
    {
        SE_THROW_INVALID_OPR("FenroSQLizer::GenerateInsertionTableRow");
    }
    if (count != io_rowTexts.size())
    {
        io_rowTexts.resize(count);
    }
    for (size_t i = 0; i < count; ++i)
    {
        const size_t slot = (nullptr != in_columnOrder) ? (*in_columnOrder)[i] : i;
        if (io_slots.size() <= slot)
        {
            SE_THROW_INVALID_OPR("FenroSQLizer::GenerateInsertionTableRow");
        }
        m_currentValueIndex = i;
        io_rowTexts[i] = VisitNode(in_row->GetChild(i));
        io_slots[slot] = &io_rowTexts[i];
    }
    size_t length = out_text.size();
    for (const std::string* text : io_slots)
    {
        length += text->size() + 2;
    }
    SQLizer::SQLizerCheckTextLength(length);
    for (size_t i = 0; i < io_slots.size(); ++i)
    {
        if (0 < i)
        {
            out_text += ", ";
        }
        out_text += *io_slots[i];
    }
}
}
}
