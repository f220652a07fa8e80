// DDL statements on parser trees: the capability and read-only checks in their order, table
// existence, column definitions with their nullability, table constraints, index columns, and
// CREATE TABLE ... AS SELECT with its column list.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/DSIExt/TableConstraint.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace AEDdlStatementBuilderTestScope
{
namespace
{
    using Support::AttributeData;

    // GetName hands the name back through its output parameter, so a local wide string takes it
    // before TextOf turns it into the narrow text that the expectations are written in.
    std::string NameOf(const DSI::IColumn& in_column)
    {
        talvo_wstring name;
        in_column.GetName(name);
        return TextOf(name);
    }

    // A DDL statement as its kind, names and lists.
    std::string Describe(const AEStatement& in_statement)
    {
        // The node type decides which class the reference is cast to, so a case label and its
        // static_cast have to stay paired. A kind without a case here comes back as "other", which
        // fails a comparison visibly instead of reading the node as the wrong class.
        switch (in_statement.GetNodeType())
        {
            case AE_NT_STMT_CREATE_TABLE:
            {
                // The specification pointer is dereferenced without a null check, so this case
                // relies on a built CREATE TABLE node carrying its table specification.
                const TableSpecification& table =
                    *static_cast<const AECreateTable&>(in_statement).GetTableSpecification();
                std::string text = "CreateTable " + TextOf(table.GetName()) + " [";
                for (talvo_uint16 i = 0; i < table.GetColumns()->GetColumnCount(); ++i)
                {
                    const DSI::IColumn& column = *table.GetColumns()->GetColumn(i);
                    // A column is written as name, SQL type number and nullability number. NOT
                    // NULL gives 0, NULL gives 1 and a definition that says neither gives 2, so "a
                    // INTEGER" reads "a 4 null 2" and "b VARCHAR(10) NULL" reads "b 12 null 1".
                    text += (0 < i ? ", " : "") + NameOf(column) + " " +
                            std::to_string(column.GetMetadata()->GetSqlType()) + " null " +
                            std::to_string(column.IsNullable());
                }
                text += "]";
                for (TableConstraint* constraint : table.GetConstraints())
                {
                    // The flag picks both the label and the accessor used below. A constraint that
                    // is not a primary key is read as a unique constraint, so a further constraint
                    // type would need its own branch here.
                    const bool primary = (CONSTRAINT_PRIMARY_KEY == constraint->GetConstraintType());
                    text += primary ? " PK(" : " U(";
                    for (talvo_uint16 position : primary ? constraint->GetAsPrimaryKeyConstraint()->GetColumnIndexes()
                                                         : constraint->GetAsUniqueConstraint()->GetColumnIndexes())
                    {
                        // Positions are zero-based and written without a separator, in the order
                        // of the constraint. PRIMARY KEY (b, a) over the columns a, b therefore
                        // prints "PK(10)", meaning 1 and then 0. With more than ten columns the
                        // text would become ambiguous.
                        text += std::to_string(position);
                    }
                    text += ")";
                }
                return text;
            }
            case AE_NT_STMT_CREATE_INDEX:
            {
                const AECreateIndex& index = static_cast<const AECreateIndex&>(in_statement);
                // The quotes around the index type keep an empty type visible as ''. The word
                // "unique" appears just for a unique index, so a plain index has no marker at all.
                std::string text = "CreateIndex " + TextOf(index.GetName()) + (index.IsUnique() ? " unique" : "") +
                                   " type '" + TextOf(index.GetType()) + "' [";
                for (const DSIExtIndexColumn& column : index.GetColumns())
                {
                    // The name comes from the resolved column and not from the SQL text, so a B in
                    // the statement prints as b. The number is the sort order: 1 for DESC, 0 for
                    // ASC and 2 where no direction was written.
                    text += " " + NameOf(*column.GetColumn()) + ":" + std::to_string(column.GetSortOrder());
                }
                return text + " ]";
            }
            case AE_NT_STMT_CREATE_TABLE_AS_SELECT:
            {
                const AECreateTableAsSelect& ctas = static_cast<const AECreateTableAsSelect&>(in_statement);
                std::string text = "CreateTableAsSelect " + TextOf(ctas.GetTableName()) + " [";
                // These are the names of the written column list, not those of the select list.
                // Without a list the loop adds nothing, which is why such statements are expected
                // as "n [ ]" even though the query has columns.
                for (const talvo_wstring& name : ctas.GetColumns())
                {
                    text += " " + TextOf(name);
                }
                return text + " ]";
            }
            case AE_NT_STMT_DROP_INDEX:
                return "DropIndex " + TextOf(static_cast<const AEDropIndex&>(in_statement).GetName());
            case AE_NT_STMT_DROP_TABLE:
                return "DropTable " + TextOf(static_cast<const AEDropTable&>(in_statement).GetTable());
            default:
                return "other";
        }
    }

    // The setters write properties to the engine connection of the inherited statement, and Ddl
    // then parses and builds one statement over a new engine. A test can thus change properties
    // between two Expect calls and have the later builds see them. Properties stay as set until
    // the next setter call in the same test.
    class AEDdlStatementBuilderTest : public BuilderTest
    {
    protected:
        void SetUp() override
        {
            // The baseline lets every statement of these tests through. Bit 0x1000 of the first
            // value is what admits table constraints: with 0x1 alone, as
            // ColumnDefinitionsAndConstraints sets later, a PRIMARY KEY ends in
            // TableConstraintNotSupported while a plain CREATE TABLE still builds.
            SetBits(0x1001, 0x3, 0x1);
            SetReadOnly(false);
        }

        talvo_wstring Interval()
        {
            // The name is asked from the type utilities and not spelled out, so the type row that
            // Ddl adds for intervals carries the same name the utilities use for that SQL type.
            return m_context->GetSqlDataTypeUtilities().GetStringForSqlType(SQL_INTERVAL_DAY_TO_SECOND);
        }

        // The index value holds two independent permissions: 0x1 admits CREATE INDEX and 0x2
        // admits DROP INDEX. With 0x2 alone, CREATE INDEX is refused as not supported and DROP
        // INDEX builds.
        void SetBits(talvo_uint32 in_createTable, talvo_uint32 in_index, talvo_uint32 in_dropTable)
        {
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_CREATE_TABLE, AttributeData::MakeNewUInt32AttributeData(in_createTable));
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_DDL_INDEX, AttributeData::MakeNewUInt32AttributeData(in_index));
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_DROP_TABLE, AttributeData::MakeNewUInt32AttributeData(in_dropTable));
        }

        void SetReadOnly(bool in_readOnly)
        {
            // The property is a string, "Y" or "N", and not a number like the capability bits
            // above.
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_DATA_SOURCE_READ_ONLY,
                                               AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_readOnly ? "Y" : "N")));
        }

        // Unquoted and quoted names have separate rules, so the two arguments can differ. The
        // tests use 2 for names that ignore case, 3 for names that respect it and 4 for mixed,
        // whose effect depends on where the name stands.
        void SetCase(talvo_uint16 in_identifier, talvo_uint16 in_quoted)
        {
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(in_identifier));
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_QUOTED_IDENTIFIER_CASE,
                                               AttributeData::MakeNewUInt16AttributeData(in_quoted));
        }

        // The statement in_sql builds, or its refusal, over an engine that reads the properties
        // as they are now.
        std::string Ddl(const std::string& in_sql)
        {
            // Parsing runs outside BuilderRefusal, so an exception from the parser leaves Ddl and
            // fails the test instead of being taken for a refusal of the builder. The root owns
            // the tree that Build reads and has to live past that call.
            std::unique_ptr<PSRootParseNode> root(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            TableEngine engine{&m_statement};
            // These are the type names the engine offers. NOSUCH is absent, which is what produces
            // InvalidSqlDataTypeSpecified in the column tests.
            engine.m_typeRows = {TalvoTest::TypeRow("VARCHAR", SQL_VARCHAR), TalvoTest::TypeRow("INTEGER", SQL_INTEGER),
                                 TalvoTest::TypeRow(TextOf(Interval()).c_str(), SQL_INTERVAL_DAY_TO_SECOND)};
            std::string text;
            // The statement is local to the lambda, so it has to be described there, before it is
            // destroyed. An empty refusal means the lambda ran to its end and the text is filled
            // in.
            const std::string refusal = BuilderRefusal([&] {
                AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &engine);
                text = Describe(*statement);
            });
            return refusal.empty() ? text : refusal;
        }

        struct Case
        {
            const char* sql;
            const char* expected;
        };

        void Expect(std::initializer_list<Case> in_cases)
        {
            for (const Case& c : in_cases)
            {
                EXPECT_EQ(c.expected, Ddl(c.sql)) << c.sql;
            }
        }
    };

    // Capability bits first, then the read-only check, then the table, for each statement.
    TEST_F(AEDdlStatementBuilderTest, PropertiesByStatementInTheOrderOfTheChecks)
    {
        // The third row shows the order: with no capability bits on a read-only source, four
        // statements report NotSupported and not the read-only refusal. CREATE TABLE AS SELECT has
        // no capability check, so it builds in the second row with zero bits and meets the
        // read-only refusal directly in the third.
        const struct
        {
            talvo_uint32 createTable;
            talvo_uint32 index;
            talvo_uint32 dropTable;
            bool readOnly;
            const char* createTableResult;
            const char* ctasResult;
            const char* dropTableResult;
            const char* createIndexResult;
            const char* dropIndexResult;
        } rows[] = {
            {0x1, 0x3, 0x1, false, "CreateTable n [a 4 null 2]", "CreateTableAsSelect n [ ]", "DropTable t",
             "CreateIndex i type '' [ a:2 ]", "DropIndex i"},
            {0x0, 0x0, 0x0, false, "CreateTableNotSupported", "CreateTableAsSelect n [ ]", "DropTableNotSupported",
             "CreateIndexNotSupported", "DropIndexNotSupported"},
            {0x0, 0x0, 0x0, true, "CreateTableNotSupported", "InvalidOpDriverReadOnly CREATE", "DropTableNotSupported",
             "CreateIndexNotSupported", "DropIndexNotSupported"},
            {0x1, 0x1, 0x1, true, "InvalidOpDriverReadOnly CREATE", "InvalidOpDriverReadOnly CREATE", "InvalidOpDriverReadOnly DROP",
             "InvalidOpDriverReadOnly CREATE", "DropIndexNotSupported"},
            {0x1, 0x2, 0x1, false, "CreateTable n [a 4 null 2]", "CreateTableAsSelect n [ ]", "DropTable t",
             "CreateIndexNotSupported", "DropIndex i"},
        };
        for (const auto& row : rows)
        {
            SetBits(row.createTable, row.index, row.dropTable);
            SetReadOnly(row.readOnly);
            // The label prints the three masks in decimal and the read-only flag, so a failure in
            // one of the five statements below can be traced to its row.
            const std::string label = std::to_string(row.createTable) + " " + std::to_string(row.index) + " " +
                                      std::to_string(row.dropTable) + " " + std::to_string(row.readOnly);
            EXPECT_EQ(row.createTableResult, Ddl("CREATE TABLE n (a INTEGER)")) << label;
            EXPECT_EQ(row.ctasResult, Ddl("CREATE TABLE n AS SELECT a FROM t")) << label;
            EXPECT_EQ(row.dropTableResult, Ddl("DROP TABLE t")) << label;
            EXPECT_EQ(row.createIndexResult, Ddl("CREATE INDEX i ON t (a)")) << label;
            EXPECT_EQ(row.dropIndexResult, Ddl("DROP INDEX i ON t")) << label;
        }
    }

    // The tables t and u exist for the engine and n does not. Both forms of CREATE TABLE need a
    // free name, while DROP TABLE and the two index statements need an existing table.
    TEST_F(AEDdlStatementBuilderTest, TablesThatMustOrMustNotExist)
    {
        Expect({
            // Before any column is looked at: the unknown type is not reported.
            {"CREATE TABLE t (a NOSUCH)", "TableOrViewAlreadyExists t"},
            {"CREATE TABLE t AS SELECT a FROM u", "TableOrViewAlreadyExists t"},
            {"DROP TABLE n", "TableOrViewNotFound n"},
            {"CREATE INDEX i ON n (a)", "TableOrViewNotFound n"},
            {"DROP INDEX i ON n", "TableOrViewNotFound n"},
            // The index is not looked up.
            {"DROP INDEX nosuch ON t", "DropIndex nosuch"},
        });
    }

    TEST_F(AEDdlStatementBuilderTest, ColumnDefinitionsAndConstraints)
    {
        // The two duplicate checks report different spellings. A column defined twice is named as
        // written the second time, so a, A gives "NonUniqueColRef A". A key that lists a and then
        // A gives "DuplicatedColumnName a", not the A that was written last.
        Expect({
            {"CREATE TABLE n (a INTEGER NOT NULL, b VARCHAR(10) NULL, c INTEGER)",
             "CreateTable n [a 4 null 0, b 12 null 1, c 4 null 2]"},
            // An interval column's constraint is read as for any other type.
            {"CREATE TABLE n (d INTERVAL DAY(3) TO SECOND(2) NOT NULL, e INTERVAL DAY(3) TO SECOND(2))",
             "CreateTable n [d 110 null 0, e 110 null 2]"},
            {"CREATE TABLE n (a INTEGER, A INTEGER)", "NonUniqueColRef A"},
            {"CREATE TABLE n (a NOSUCH)", "InvalidSqlDataTypeSpecified NOSUCH"},
            {"CREATE TABLE n (a INTEGER, b INTEGER, PRIMARY KEY (b, a), UNIQUE (a))",
             "CreateTable n [a 4 null 2, b 4 null 2] PK(10) U(0)"},
            {"CREATE TABLE n (a INTEGER, b INTEGER, PRIMARY KEY (a, a))", "DuplicatedColumnName a"},
            {"CREATE TABLE n (a INTEGER, b INTEGER, PRIMARY KEY (a, A))", "DuplicatedColumnName a"},
            {"CREATE TABLE n (a INTEGER, PRIMARY KEY (z))", "ColumnNotFound z"},
        });
        // Names compare case-sensitively where the rule is 3; a quoted name follows its own rule.
        SetCase(3, 4);
        // With 3 for unquoted names, a and A are two columns, and a key on A finds nothing when
        // just a is defined. The quoted "A" is compared under rule 4, which ignores case here, so
        // it collides with the unquoted a.
        Expect({
            {"CREATE TABLE n (a INTEGER, A INTEGER)", "CreateTable n [a 4 null 2, A 4 null 2]"},
            {"CREATE TABLE n (a INTEGER, \"A\" INTEGER)", "NonUniqueColRef A"},
            {"CREATE TABLE n (a INTEGER, b INTEGER, PRIMARY KEY (a, A))", "ColumnNotFound A"},
            {"CREATE TABLE n (a INTEGER, b INTEGER, PRIMARY KEY (a, \"A\"))", "DuplicatedColumnName a"},
        });
        // The mirror image: now the unquoted A collides with a, and the quoted "A" becomes a
        // second column.
        SetCase(4, 3);
        Expect({
            {"CREATE TABLE n (a INTEGER, A INTEGER)", "NonUniqueColRef A"},
            {"CREATE TABLE n (a INTEGER, \"A\" INTEGER)", "CreateTable n [a 4 null 2, A 4 null 2]"},
        });
        // This drops bit 0x1000 from the baseline. The constraint is refused, while the same table
        // without one still builds.
        SetBits(0x1, 0x3, 0x1);
        Expect({
            {"CREATE TABLE n (a INTEGER, PRIMARY KEY (a))", "TableConstraintNotSupported"},
            {"CREATE TABLE n (a INTEGER)", "CreateTable n [a 4 null 2]"},
        });
    }

    TEST_F(AEDdlStatementBuilderTest, IndexColumns)
    {
        // A column may appear once in an index whatever its direction, so c DESC followed by c is
        // refused as a duplicate.
        Expect({
            {"CREATE UNIQUE INDEX i ON t (c DESC, a ASC, B)", "CreateIndex i unique type '' [ c:1 a:0 b:2 ]"},
            {"CREATE INDEX i ON t (c DESC, c)", "NonUniqueColRef c"},
            {"CREATE INDEX i ON t (zz)", "ColumnNotFound zz"},
        });
    }

    TEST_F(AEDdlStatementBuilderTest, CreateTableAsSelectWithAndWithoutAColumnList)
    {
        SetCase(2, 2);
        // The count message gives the columns of the query first and the names of the list second,
        // so "1 2" is one selected column against p and q. Positions of unnamed columns count from
        // 1: in "a, a + b" the second is reported. A list supplies the names itself, which is why
        // SELECT a, a passes with (p, q) and fails without it.
        Expect({
            {"CREATE TABLE n (p, q) AS SELECT a FROM t", "AsClauseColumnListInvalidNumColumns 1 2"},
            {"CREATE TABLE n AS SELECT a, a FROM t", "NonUniqueColRef a"},
            {"CREATE TABLE n (p, q) AS SELECT a, a FROM t", "CreateTableAsSelect n [ p q ]"},
            {"CREATE TABLE n (p, P) AS SELECT a, b FROM t", "NonUniqueColRef P"},
            // Without a column list every column needs a name, in subqueries too.
            {"CREATE TABLE n AS SELECT a + b FROM t", "NoColumnNameSpecifiedRelationNameUnknown 1"},
            {"CREATE TABLE n AS SELECT a, a + b FROM t", "NoColumnNameSpecifiedRelationNameUnknown 2"},
            {"CREATE TABLE n AS SELECT s FROM (SELECT a, a + 1 AS s FROM t) d", "CreateTableAsSelect n [ ]"},
            {"CREATE TABLE n AS SELECT a FROM (SELECT a + 1 FROM t) d", "NoColumnNameSpecifiedRelationNameUnknown 1"},
            {"CREATE TABLE n (c) AS SELECT a + b FROM t", "CreateTableAsSelect n [ c ]"},
            {"CREATE TABLE n AS SELECT COUNT(*) AS k FROM t", "CreateTableAsSelect n [ ]"},
            // A subquery used as a value or in a predicate names no column of the new table.
            {"CREATE TABLE n AS SELECT a, (SELECT MAX(x) FROM u) AS m FROM t", "CreateTableAsSelect n [ ]"},
            {"CREATE TABLE n AS SELECT a, (SELECT MAX(x) FROM u) FROM t", "NoColumnNameSpecifiedRelationNameUnknown 2"},
            {"CREATE TABLE n AS SELECT a FROM t WHERE b IN (SELECT x + 1 FROM u) AND EXISTS (SELECT 1 FROM u) AND "
             "a > ALL (SELECT k * 2 FROM u UNION SELECT x - 1 FROM u)",
             "CreateTableAsSelect n [ ]"},
            {"CREATE TABLE n AS SELECT a FROM t WHERE b IN (SELECT COUNT(*) FROM (SELECT x + 1 FROM u) d)",
             "CreateTableAsSelect n [ ]"},
        });
        // The list's full length counts: 65,537 names are not one.
        std::string list = "c0";
        // The list starts with c0, so the loop adds 65,536 names for a total of 65,537. Cut to 16
        // bits that count would be 1, equal to the single selected column, and the mismatch would
        // go unnoticed.
        for (int i = 1; i < 65537; ++i)
        {
            list += ", c" + std::to_string(i);
        }
        EXPECT_EQ("AsClauseColumnListInvalidNumColumns 1 65537", Ddl("CREATE TABLE n (" + list + ") AS SELECT a FROM t"));
        // The wider case rule: mixed (4) counts as sensitive.
        SetCase(4, 4);
        // The same list was refused under rule 2 above. Rule 4 keeps p and P apart here, although
        // it makes unquoted column definitions such as a and A collide in
        // ColumnDefinitionsAndConstraints.
        Expect({{"CREATE TABLE n (p, P) AS SELECT a, b FROM t", "CreateTableAsSelect n [ p P ]"}});
    }
}
}
}
