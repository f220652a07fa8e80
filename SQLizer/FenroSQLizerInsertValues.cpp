// INSERT statements in the server's INSERT INTO TABLE form: a query under the named columns, or
// the VALUES rows of the parameter sets of one execution, in one statement or in statements of
// bounded rows and bytes, so that a batch of parameter sets costs the server few requests.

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
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>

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

    // Metadata is mandatory here: a column without it makes the INSERT fail with an invalid
    // operation exception before any row is written.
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
        // Takes both members by reference so that the destructor can write to them, and copies
        // their present values. The destructor also runs when a value is refused by a throw, so
        // m_paramSources is not left pointing at the local vector of WriteInsertSets.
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

// Rows go to WriteInsertValues with no parameter sets, so they are written once with the parameter
// sources already in force. Otherwise the text is the target table, the column list if there is
// one, and the visited query.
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
    // A third child is present when the statement names its columns; with two children there is no
    // list to write.
    if (3 == in_node->GetChildCount())
    {
        // Without the list the query's columns would land in the table's first columns.
        AEValueList* columns = in_node->GetInsertColumns();
        std::vector<Support::talvo_wstring> names(columns->GetChildCount());
        for (size_t i = 0; i < names.size(); ++i)
        {
            columns->GetChild(i)->GetAsValueExpr()->GetAsColumn()->GetName(names[i]);
        }
        AppendColumnList(names, out_text);
    }
    const std::string& source = VisitNode(in_node->GetRightOperand());
    // The length is checked before the append; the 1 is the space put between the target and the
    // query.
    SQLizer::SQLizerCheckTextLength(out_text.size() + 1 + source.size());
    out_text += " " + source;
}

// The 3.4 test must come first, since such a server also passes the 3.1 test. From 3.4 a list may
// name some of the columns, from 3.1 it has to name all of them, and before that the INSERT takes
// no list. A 3.2 server thus gives EVERY_COLUMN.
FenroSQLizer::InsertColumnList FenroSQLizer::InsertColumnListOf(const FenroSettings& in_settings)
{
    if (IsSparkVersionAtLeast(in_settings, 3, 4))
    {
        return InsertColumnList::NAMED_COLUMNS;
    }
    return IsSparkVersionAtLeast(in_settings, 3, 1) ? InsertColumnList::EVERY_COLUMN : InsertColumnList::BY_POSITION;
}

// True when the statement named columns but the server's version leaves no way to write the list,
// so values are placed by the column numbers known when the statement was built. A statement
// without a list gives false, although its values go by position too.
bool FenroSQLizer::IsInsertWrittenByPosition() const
{
    return m_isInsertValues && (3 == GetRoot()->GetChildCount()) &&
           (InsertColumnList::BY_POSITION == InsertColumnListOf(GetSettings()));
}

void FenroSQLizer::AppendColumnList(const std::vector<Support::talvo_wstring>& in_names, std::string& io_text)
{
    io_text += " (";
    for (size_t i = 0; i < in_names.size(); ++i)
    {
        // The name is quoted before the separator is joined to it, so the comma stays outside the
        // quotes.
        std::string name = SQLizer::SQLizerText(in_names[i]);
        QuoteIdentifier(name);
        io_text += (0 == i) ? name : ", " + name;
    }
    io_text += ")";
}

// Both Generate entry points run this first. HandleInsert goes to WriteInsertValues without it, so
// the state of a generation under way is kept.
void FenroSQLizer::StartInsertValues()
{
    // Called on its own, after Generate or not: what an earlier generation left behind (a state
    // of a handler that threw) must not change how the rows are written.
    GetNameManager()->Initialize();
    GetQueryScopeManager()->Initialize();
    GetStateManager()->Initialize();
    GetVisitor()->ClearPreparedTexts();
}

void FenroSQLizer::GenerateInsertValues(DSI::IParameterSetIter* in_sets, std::string& out_text, AENode* in_statement)
{
    FENRO_INSERT_ENTRANCE("GenerateInsertValues");
    StartInsertValues();
    WriteNamingRefusals([&] { WriteInsertValues(in_sets, out_text, in_statement); });
}

// Packs whole parameter sets into as few consecutive statements as the two bounds allow, without
// reordering or splitting a set. The last element of out_batches is taken as the statement still
// open, so the list should be empty on entry. If a set is refused, io_setNumber tells the caller
// which one.
void FenroSQLizer::GenerateInsertBatches(DSI::IParameterSetIter* in_sets, size_t in_maxRows,
                                         size_t in_maxBytes,
                                         std::vector<FenroInsertBatch>& out_batches,
                                         talvo_uint64& io_setNumber)
{
    FENRO_INSERT_ENTRANCE("GenerateInsertBatches");
    StartInsertValues();
    InsertFrame frame;
    size_t batchRows = 0;
    // Called once per set by WriteInsertSets, which has filled the frame by then. The text of the
    // open statement lacks its tail, so the tail's size is added in each size computed here.
    const auto take = [&](talvo_uint64 in_set, const std::string& in_rows, size_t in_rowCount) {
        const size_t alone = frame.m_head.size() + in_rows.size() + frame.m_tail.size();
        // A set that does not fit a statement of its own can't be sent at all, so it is refused
        // with its number, its size and the limit. Past this check, starting a new statement keeps
        // within the byte bound.
        if (alone > in_maxBytes)
        {
            const std::vector<Support::talvo_wstring> sizes{
                Support::talvo_wstring(std::to_string(in_set)),
                Support::talvo_wstring(std::to_string(alone)),
                Support::talvo_wstring(std::to_string(in_maxBytes)) };
            TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                                Support::talvo_wstring(L"FenroInsertRowTooLarge"),
                                                sizes));
        }
        // Joined to the statement under way when both bounds hold, else the start of the next.
        const size_t joined = out_batches.empty() ? 0
                                                  : out_batches.back().m_text.size() +
                                                        std::strlen(frame.m_joint) +
                                                        in_rows.size() + frame.m_tail.size();
        // With a head of 40 bytes, rows of 10, a joint of 2 and no tail, a second set needs 50 + 2
        // + 10 = 62 bytes: it joins under a limit of 62 and starts a new statement under 60. The
        // row bound limits joining alone, so a set with more rows than in_maxRows still gets a
        // statement to itself.
        if (!out_batches.empty() && (batchRows + in_rowCount <= in_maxRows) &&
            (joined <= in_maxBytes))
        {
            FenroInsertBatch& batch = out_batches.back();
            batch.m_text.append(frame.m_joint).append(in_rows);
            batch.m_lastSet = in_set;
            batchRows += in_rowCount;
            return;
        }
        // The open statement takes no more rows, so it gets its tail before the next one becomes
        // the last element.
        if (!out_batches.empty())
        {
            out_batches.back().m_text += frame.m_tail;
        }
        // Both set numbers start as this set; joining later sets moves m_lastSet alone.
        out_batches.push_back(FenroInsertBatch{ frame.m_head + in_rows, in_set, in_set });
        batchRows = in_rowCount;
    };
    WriteNamingRefusals([&] { WriteInsertSets(in_sets, nullptr, frame, io_setNumber, take); });
    // The last statement has no successor to close it, so its tail is added here.
    if (!out_batches.empty())
    {
        out_batches.back().m_text += frame.m_tail;
    }
}

// Writes all sets into one statement, appended to out_text. There is no row bound here, and the
// set numbers are not passed on to the caller.
void FenroSQLizer::WriteInsertValues(DSI::IParameterSetIter* in_sets, std::string& out_text, AENode* in_statement)
{
    InsertFrame frame;
    bool isFirst = true;
    talvo_uint64 setNumber = 0;
    WriteInsertSets(in_sets, in_statement, frame, setNumber,
                    [&](talvo_uint64, const std::string& in_rows, size_t) {
                        if (isFirst)
                        {
                            // The head can't be written before the call, because WriteInsertSets
                            // fills the frame just before it hands over the first set.
                            SQLizer::SQLizerAppendText(out_text, frame.m_head);
                            isFirst = false;
                        }
                        else
                        {
                            out_text += frame.m_joint;
                        }
                        SQLizer::SQLizerAppendText(out_text, in_rows);
                    });
    SQLizer::SQLizerAppendText(out_text, frame.m_tail);
}

// Common core of the single statement and the batches. It fills out_frame with the head, joint and
// tail, then renders the sets one at a time and hands each set's rows to in_take, which decides
// where they go. A null in_statement means the root. With no parameter sets the rows are still
// rendered once, under set number 0.
void FenroSQLizer::WriteInsertSets(DSI::IParameterSetIter* in_sets, AENode* in_statement,
                                   InsertFrame& out_frame, talvo_uint64& io_setNumber,
                                   const InsertSetTaker& in_take)
{
    AENode* statement = (nullptr == in_statement) ? GetRoot() : in_statement;
    if (!IsInsertValues(statement))
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_uint64 setNumber = 1;
    // Set before the first Next, so that a failure while reading the first set is reported as set
    // 1.
    io_setNumber = setNumber;
    bool hasSets = (nullptr != in_sets) && (0 != in_sets->GetParameterSetCount()) && in_sets->Next();
    if (!hasSets)
    {
        setNumber = 0;
    }

    AEInsert* insert = statement->GetAsStatement()->GetAsInsert();
    AETable* target = insert->GetLeftOperand();
    out_frame.m_head = "INSERT INTO TABLE ";
    HandleTable(target, out_frame.m_head);

    // The slot of each value of a row: by position, its column's number in the table; under a
    // column list, its place in the list.
    std::vector<unsigned long> columnOrder;
    const bool isColumnsNamed = (3 == insert->GetChildCount());
    // Filled in the order of a row's values, not of the slots, so that m_currentValueIndex matches
    // it whatever the column list does.
    m_columnTypes.clear();
    size_t slotCount = target->GetColumnCount();
    if (isColumnsNamed)
    {
        const AEValueList* columns = insert->GetInsertColumns();
        for (size_t i = 0; i < columns->GetChildCount(); ++i)
        {
            const AEColumn* column = columns->GetChild(i)->GetAsValueExpr()->GetAsColumn();
            columnOrder.push_back(column->GetColumnNum());
            m_columnTypes.push_back(SqlTypeOf(column->GetMetadata()));
        }
        // Take a table a, b, c and an INSERT naming (c, a) with the row (5, 6). By position,
        // columnOrder stays {2, 0} over three slots and the row is 6, NULL, 5. With EVERY_COLUMN
        // the list is (c, a, b) and the row 5, 6, NULL. With NAMED_COLUMNS the list is (c, a) and
        // the row 5, 6.
        const InsertColumnList list = InsertColumnListOf(GetSettings());
        if (InsertColumnList::BY_POSITION != list)
        {
            // The server places each value by its column's name, whatever columns the statement
            // was built over: a table made again meanwhile gets each value in its column.
            std::vector<unsigned long> listed = columnOrder;
            // Columns the statement left out go after the named ones, so the named ones keep their
            // places; their slots stay NULL.
            for (talvo_uint16 i = 0; (InsertColumnList::EVERY_COLUMN == list) && (i < target->GetColumnCount()); ++i)
            {
                if (columnOrder.end() == std::find(columnOrder.begin(), columnOrder.end(), i))
                {
                    listed.push_back(i);
                }
            }
            std::vector<Support::talvo_wstring> names(listed.size());
            for (size_t i = 0; i < listed.size(); ++i)
            {
                target->GetColumn(static_cast<talvo_uint16>(listed[i]))->GetName(names[i]);
            }
            AppendColumnList(names, out_frame.m_head);
            slotCount = listed.size();
            // The list now follows the order of the values, so value i goes to slot i. This must
            // come after the names are fetched, which needs the table's column numbers.
            for (size_t i = 0; i < columnOrder.size(); ++i)
            {
                columnOrder[i] = i;
            }
        }
    }
    else
    {
        for (talvo_uint16 i = 0; i < target->GetColumnCount(); ++i)
        {
            m_columnTypes.push_back(SqlTypeOf(target->GetColumn(i)->GetMetadata()));
        }
    }

    // Slots that no value is assigned to keep pointing at the NULL text through all rows; the
    // others are pointed at the current row's texts each time.
    std::vector<const std::string*> slots(slotCount, &InsertNullLiteral());
    std::vector<std::string> rowTexts;
    const bool isValuesForm = GetSettings().m_supportsInsertValues;
    // Two rows read "VALUES (1, 2), (3, 4)" in one form, and in the other a derived table of
    // SELECTs joined by UNION ALL, which the tail closes and names.
    out_frame.m_head += isValuesForm ? " VALUES " : " SELECT * FROM (";
    out_frame.m_joint = isValuesForm ? ", " : " UNION ALL ";
    out_frame.m_tail.clear();
    if (!isValuesForm)
    {
        // A name beginning with a letter: "74495f" alone reads as a FLOAT literal.
        Support::talvo_wstring tableName;
        target->GetTableName(tableName);
        std::string alias;
        // The hex digits need no quoting, whatever characters the table name has: a table t gives
        // C_74495f.
        FenroUtils::EncodeToHex(SQLizer::SQLizerText(tableName) + "I_", alias);
        out_frame.m_tail = ") AS C_" + alias;
    }

    AEInsertionTable* rows = insert->GetRightOperand()->GetAsInsertionTable();
    const InsertSourcesRestorer restorer(m_paramSources, m_paramSetNumber);
    std::vector<DSI::IParameterSource*> sources;
    std::string setRows;
    do
    {
        if (hasSets)
        {
            sources.clear();
            in_sets->GetParameterSet()->GetParamSources(sources);
            SetParamSources(&sources);
        }
        setRows.clear();
        // Starts afresh for each set, so a set's text never begins with a separator; the taker
        // puts m_joint between sets.
        bool isFirst = true;
        GenerateInsertionTableRows(rows, isFirst, isColumnsNamed ? &columnOrder : nullptr, slots,
                                   rowTexts, setRows);
        in_take(setNumber, setRows, rows->GetChildCount());
        if (hasSets)
        {
            // Set before the move: the next set's values are read, and may be refused, by it.
            io_setNumber = ++setNumber;
            hasSets = in_sets->Next();
        }
    } while (hasSets);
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
            // Must stay the same text as m_joint, since rows within a set and rows of neighbouring
            // sets end up in one list.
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

// Works in two passes because values arrive in statement order but are written in slot order: the
// first renders each value and points its slot at the text, the second writes the slots. A null
// in_columnOrder means the two orders are the same.
void FenroSQLizer::GenerateInsertionTableRow(AEValueList* in_row, const std::vector<unsigned long>* in_columnOrder,
                                             std::vector<const std::string*>& io_slots,
                                             std::vector<std::string>& io_rowTexts, std::string& out_text)
{
    FENRO_INSERT_ENTRANCE("GenerateInsertionTableRow");
    const size_t count = in_row->GetChildCount();
    // With a column order the row must have one value per named column, otherwise one per slot; a
    // short row would leave a slot showing the previous row's value.
    if (count != ((nullptr != in_columnOrder) ? in_columnOrder->size() : io_slots.size()))
    {
        SE_THROW_INVALID_OPR("FenroSQLizer::GenerateInsertionTableRow");
    }
    // Resizing may move the strings that the slots point at. That does no harm here, as the loop
    // below points the slots of this row's values at the new texts before any slot is read.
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
        // Set before the visit, so that code run for the value can tell which entry of
        // m_columnTypes belongs to it.
        m_currentValueIndex = i;
        io_rowTexts[i] = VisitNode(in_row->GetChild(i));
        io_slots[slot] = &io_rowTexts[i];
    }
    size_t length = out_text.size();
    for (const std::string* text : io_slots)
    {
        // Counts a separator for each value, the first included, so the sum is slightly high: "5"
        // and NULL after 10 characters count as 19, while 17 are written.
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
