// The scalar-function metadata factory: for each family, what a column, a literal, a negated
// literal, a parameter or NULL as argument gives (result type, column metadata, expected
// argument types) or the error; the argument checks; and the domain checks at their edges.

#include "BuilderTestSupport.h"

#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SEUtils.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <unicode/locid.h>

#include <cmath>
#include <limits>

namespace RelationalTest
{
namespace
{
    using Support::AttributeData;
    using Support::SqlTypeMetadata;

    std::string TypeText(const SqlTypeMetadata& in_type)
    {
        static const std::map<talvo_int16, const char*> s_names = {
            {SQL_CHAR, "CHAR"},           {SQL_VARCHAR, "VARCHAR"},     {SQL_LONGVARCHAR, "LONGVARCHAR"},
            {SQL_WCHAR, "WCHAR"},         {SQL_WVARCHAR, "WVARCHAR"},   {SQL_WLONGVARCHAR, "WLONGVARCHAR"},
            {SQL_INTEGER, "INTEGER"},     {SQL_SMALLINT, "SMALLINT"},   {SQL_BIGINT, "BIGINT"},
            {SQL_DOUBLE, "DOUBLE"},       {SQL_DECIMAL, "DECIMAL"},     {SQL_NUMERIC, "NUMERIC"},
            {SQL_TYPE_DATE, "DATE"},      {SQL_TYPE_TIME, "TIME"},      {SQL_TYPE_TIMESTAMP, "TIMESTAMP"},
        };
        const auto found = s_names.find(in_type.GetSqlType());
        std::string text = (s_names.end() == found) ? std::to_string(in_type.GetSqlType()) : found->second;
        if (in_type.IsCharacterType() || in_type.IsWideCharacterType())
        {
            text += "(" + std::to_string(in_type.GetLength()) + ")";
        }
        else if (in_type.IsExactNumericType())
        {
            text += "(" + std::to_string(in_type.GetPrecision()) + "," + std::to_string(in_type.GetScale()) + ")";
        }
        return text;
    }

    /// A data engine of its own, for cases that set an engine or connection property before the
    /// context reads it.
    struct OwnEngine
    {
        TalvoTest::EngineTestStatement m_statement;
        TestEngine m_engine{&m_statement};
    };

    class AEScalarFnMetadataFactoryTest : public BuilderTest
    {
    protected:
        // t(a INTEGER, c VARCHAR(20), s SMALLINT, d DATE, p DECIMAL(10,2), q DECIMAL(8,4),
        //   w VARCHAR(30), ts TIMESTAMP)
        AEScalarFnMetadataFactoryTest()
        {
            m_table.m_columns[4]->GetMetadata()->SetPrecision(10);
            m_table.m_columns[4]->GetMetadata()->SetScale(2);
            m_table.m_columns[5]->GetMetadata()->SetPrecision(8);
            m_table.m_columns[5]->GetMetadata()->SetScale(4);
        }

        SharedPtr<AEValueExpr> Column(const char* in_name)
        {
            for (talvo_uint16 i = 0; i < m_table.m_columns.size(); ++i)
            {
                if (std::string(in_name) == NameOf(m_table.m_columns[i].Get()))
                {
                    return ColumnOf(m_table, i);
                }
            }
            ADD_FAILURE() << "no column " << in_name;
            return SharedPtr<AEValueExpr>();
        }

        /// An argument written as in SQL: a column name, a number, 'text', -literal, ?, NULL.
        SharedPtr<AEValueExpr> Argument(const std::string& in_text, DSIExtDataEngineContext* in_context)
        {
            if ("?" == in_text)
            {
                return SharedPtr<AEValueExpr>(new AEParameter(++m_parameters, false, in_context));
            }
            if ("NULL" == in_text)
            {
                return SharedPtr<AEValueExpr>(new AENull());
            }
            if ('-' == in_text[0])
            {
                return SharedPtr<AEValueExpr>(new AENegate(Argument(in_text.substr(1), in_context)));
            }
            if ('\'' == in_text[0])
            {
                return SharedPtr<AEValueExpr>(new AELiteral(
                    PS_LITERAL_CHARSTR, talvo_wstring(in_text.substr(1, in_text.size() - 2)), false, true));
            }
            if (std::isdigit(static_cast<unsigned char>(in_text[0])))
            {
                const bool isDecimal = std::string::npos != in_text.find('.');
                return SharedPtr<AEValueExpr>(new AELiteral(isDecimal ? PS_LITERAL_DECIMAL : PS_LITERAL_USINT,
                                                            talvo_wstring(in_text), false, true));
            }
            return Column(in_text.c_str());
        }

        AutoPtr<AEValueList> Arguments(const std::vector<std::string>& in_arguments, DSIExtDataEngineContext* in_context)
        {
            if ((1 == in_arguments.size()) && ("none" == in_arguments[0]))
            {
                return AutoPtr<AEValueList>();
            }
            AutoPtr<AEValueList> list(new AEValueList());
            for (const std::string& argument : in_arguments)
            {
                list->AddNode(Argument(argument, in_context));
            }
            return list;
        }

        /// What the factory gives for the call and the validation of the node built over it:
        /// "RESULT col:none|fresh|copy NAME args:T,T", or the error. ["none"] is a call without
        /// an argument list.
        std::string Call(SEScalarFnID in_id, const std::vector<std::string>& in_arguments, const char* in_name = "F",
                         DSIExtDataEngineContext* in_context = nullptr)
        {
            DSIExtDataEngineContext* context = (nullptr == in_context) ? m_context.Get() : in_context;
            AutoPtr<AEValueList> arguments = Arguments(in_arguments, context);
            const talvo_wstring name(in_name);
            AutoPtr<SqlTypeMetadata> type;
            AutoPtr<DSI::DSIColumnMetadata> column;
            std::vector<SqlTypeMetadata*> expected;
            std::string text;
            const std::string refusal = Raised([&] {
                AEScalarFnMetadataFactory::MakeNewMetadata(context, name, in_id, arguments.Get(), type, column,
                                                           expected);
                text = TypeText(*type) + " col:" + ColumnText(column.Get()) + " args:";
                for (size_t i = 0; i < expected.size(); ++i)
                {
                    text += (0 == i ? "" : ",") + TypeText(*expected[i]);
                }
                AutoPtr<AEScalarFn> node(
                    new AEScalarFn(name, in_id, std::move(type), std::move(column), std::move(arguments), expected));
                AEScalarFnMetadataFactory::ValidateMetadata(context, name, in_id, node->GetArguments());
            });
            for (SqlTypeMetadata* left : expected)
            {
                delete left;
            }
            return refusal.empty() ? text : refusal;
        }

        /// The validation alone over the arguments: "" or the error.
        std::string Check(SEScalarFnID in_id, const std::vector<std::string>& in_arguments, const char* in_name = "F")
        {
            AutoPtr<AEValueList> arguments = Arguments(in_arguments, m_context.Get());
            return Raised([&] {
                AEScalarFnMetadataFactory::ValidateMetadata(m_context.Get(), talvo_wstring(in_name), in_id,
                                                            arguments.Get());
            });
        }

        static std::string ColumnText(const DSI::DSIColumnMetadata* in_column)
        {
            if (nullptr == in_column)
            {
                return "none";
            }
            if (0 != in_column->m_collatingCoercibility)
            {
                return "coercibility " + std::to_string(in_column->m_collatingCoercibility);
            }
            return TextOf(in_column->m_name).empty() ? "fresh" : "copy " + TextOf(in_column->m_name);
        }

        ColumnTable m_table{"t", std::vector<ColumnSpec>{{"a", SQL_INTEGER},
                             {"c", SQL_VARCHAR, 20},
                             {"s", SQL_SMALLINT},
                             {"d", SQL_TYPE_DATE},
                             {"p", SQL_DECIMAL},
                             {"q", SQL_DECIMAL},
                             {"w", SQL_VARCHAR, 30},
                             {"ts", SQL_TYPE_TIMESTAMP}}};
        talvo_uint16 m_parameters = 0;
    };

    struct CallCase
    {
        SEScalarFnID id;
        std::vector<std::string> arguments;
        const char* expected;
    };

    TEST_F(AEScalarFnMetadataFactoryTest, NumericFamiliesByArgumentKind)
    {
        const CallCase cases[] = {
            // Pass-through: a numeric operand's own type, else DOUBLE; a parameter is a DOUBLE.
            {SE_FN_ABS, {"s"}, "SMALLINT col:none args:SMALLINT"},
            {SE_FN_ABS, {"p"}, "DECIMAL(10,2) col:none args:DECIMAL(10,2)"},
            {SE_FN_ABS, {"c"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_ABS, {"5"}, "SMALLINT col:none args:SMALLINT"},
            {SE_FN_ABS, {"-2.5"}, "DECIMAL(38,1) col:none args:DECIMAL(38,1)"},
            {SE_FN_ABS, {"?"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_ABS, {"NULL"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_ABS, {"'x'"}, "ScalarFnLiteralConvError x"},
            {SE_FN_ABS, {"a", "a"}, "InvalidScalarFnArgCount ABS"},
            {SE_FN_ABS, {"none"}, "InvalidScalarFnArgCount ABS"},
            {SE_FN_CEILING, {"-a"}, "INTEGER col:none args:INTEGER"},
            {SE_FN_FLOOR, {"d"}, "IncompatibleArgTypeForScalarFn SQL_TYPE_DATE 1 FLOOR"},
            {SE_FN_ROUND, {"p", "2"}, "DECIMAL(10,2) col:none args:DECIMAL(10,2),INTEGER"},
            {SE_FN_ROUND, {"?", "?"}, "DOUBLE col:none args:DOUBLE,INTEGER"},
            {SE_FN_TRUNCATE, {"a", "'x'"}, "ScalarFnIntegerLiteralConvError x"},
            {SE_FN_TRUNCATE, {"a"}, "InvalidScalarFnArgCount TRUNCATE"},
            // SIGN reads a parameter's own type for its result but expects a DOUBLE.
            {SE_FN_SIGN, {"s"}, "SMALLINT col:none args:SMALLINT"},
            {SE_FN_SIGN, {"?"}, "INTEGER col:none args:DOUBLE"},
            {SE_FN_SIGN, {"c"}, "DOUBLE col:none args:DOUBLE"},
            // MOD: the common type of the two operands.
            {SE_FN_MOD, {"?", "?"}, "BIGINT col:none args:BIGINT,BIGINT"},
            {SE_FN_MOD, {"p", "q"}, "DECIMAL(12,4) col:none args:DECIMAL(12,4),DECIMAL(12,4)"},
            {SE_FN_MOD, {"a", "a"}, "INTEGER col:none args:INTEGER,INTEGER"},
            {SE_FN_MOD, {"?", "5"}, "SMALLINT col:none args:SMALLINT,SMALLINT"},
            {SE_FN_MOD, {"a", "0"}, "DivisionByZero"},
            {SE_FN_MOD, {"a", "0.0"}, "DivisionByZero"},
            {SE_FN_MOD, {"a", "-0"}, "DivisionByZero"},
            {SE_FN_MOD, {"0", "a"}, "INTEGER col:none args:INTEGER,INTEGER"},
            {SE_FN_MOD, {"a", "NULL"}, "DOUBLE col:none args:DOUBLE,DOUBLE"},
            {SE_FN_MOD, {"a"}, "InvalidScalarFnArgCount MOD"},
            // Fixed types, whatever the argument; the count is the validation's.
            {SE_FN_ACOS, {"a"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_ACOS, {"1"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_ACOS, {"?"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_ACOS, {"NULL"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_ACOS, {"2"}, "ScalarFnDomainError ACOS"},
            {SE_FN_ACOS, {"1.0001"}, "ScalarFnDomainError ACOS"},
            {SE_FN_ACOS, {"-2"}, "ScalarFnDomainError ACOS"},
            {SE_FN_ACOS, {"1", "2"}, "InvalidScalarFnArgCount ACOS"},
            {SE_FN_ASIN, {"-1"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_LOG, {"0"}, "ScalarFnDomainError LOG"},
            {SE_FN_LOG, {"-1"}, "ScalarFnDomainError LOG"},
            {SE_FN_LOG, {"a"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_LOG10, {"0.0"}, "ScalarFnDomainError LOG10"},
            {SE_FN_SQRT, {"0"}, "DOUBLE col:none args:DOUBLE"},
            {SE_FN_SQRT, {"-0.5"}, "ScalarFnDomainError SQRT"},
            {SE_FN_COT, {"-0"}, "ScalarFnDomainError COT"},
            {SE_FN_COS, {"'x'"}, "ScalarFnLiteralConvError x"},
            {SE_FN_ATAN2, {"0", "0"}, "ScalarFnDomainError ATAN2"},
            {SE_FN_ATAN2, {"0", "a"}, "DOUBLE col:none args:DOUBLE,DOUBLE"},
            {SE_FN_ATAN2, {"-0", "0.0"}, "ScalarFnDomainError ATAN2"},
            {SE_FN_RAND1, {"5"}, "DOUBLE col:none args:INTEGER"},
            {SE_FN_RAND1, {"'x'"}, "ScalarFnIntegerLiteralConvError x"},
            // The smallest integer has no negation.
            {SE_FN_RAND1, {"-'-2147483648'"}, "ScalarFnIntegerLiteralConvError -2147483648"},
            {SE_FN_RAND1, {"-'2147483647'"}, "DOUBLE col:none args:INTEGER"},
            {SE_FN_DEGREES, {"d"}, "IncompatibleArgTypeForScalarFn SQL_TYPE_DATE 1 DEGREES"},
            // POWER expects an INTEGER exponent unless property 17 says otherwise.
            {SE_FN_POWER, {"a", "s"}, "DOUBLE col:none args:DOUBLE,INTEGER"},
            {SE_FN_POWER, {"0", "-1"}, "ScalarFnDomainError POWER"},
            {SE_FN_POWER, {"-8", "3"}, "DOUBLE col:none args:DOUBLE,INTEGER"},
            {SE_FN_POWER, {"-8", "0.5"}, "ScalarFnIntegerLiteralConvError 0.5"},
            {SE_FN_POWER, {"0", "a"}, "DOUBLE col:none args:DOUBLE,INTEGER"},
            {SE_FN_POWER, {"a"}, "InvalidScalarFnArgCount POWER"},
        };
        for (const CallCase& c : cases)
        {
            SCOPED_TRACE(TextOf(SEGetStringForScalarFn(c.id)));
            EXPECT_EQ(c.expected, Call(c.id, c.arguments)) << c.arguments.front();
        }
    }

    TEST_F(AEScalarFnMetadataFactoryTest, APowerWithFractionalExponents)
    {
        for (const char* setting : {"Y", "y"})
        {
            OwnEngine own;
            own.m_engine.SetProperty(DSIEXT_DATAENGINE_FRACTIONAL_POWER_EXPONENT,
                                     AttributeData::MakeNewWStringAttributeData(talvo_wstring(setting)).Detach());
            DSIExtDataEngineContext* context = own.m_engine.GetContext().Get();
            EXPECT_EQ("DOUBLE col:none args:DOUBLE,DOUBLE", Call(SE_FN_POWER, {"a", "s"}, "F", context)) << setting;
            EXPECT_EQ("ScalarFnDomainError POWER", Call(SE_FN_POWER, {"-8", "0.5"}, "F", context));
            EXPECT_EQ("DOUBLE col:none args:DOUBLE,DOUBLE", Call(SE_FN_POWER, {"-8", "3"}, "F", context));
            EXPECT_EQ("ScalarFnDomainError POWER", Call(SE_FN_POWER, {"0", "-0.5"}, "F", context));
        }
    }

    TEST_F(AEScalarFnMetadataFactoryTest, FixedDateAndSystemFamilies)
    {
        const CallCase cases[] = {
            {SE_FN_CURDATE, {"none"}, "DATE col:none args:"},
            {SE_FN_CURRENT_DATE, {"none"}, "DATE col:none args:"},
            {SE_FN_CURTIME, {"none"}, "TIME col:none args:"},
            {SE_FN_CURRENT_TIMESTAMP, {"none"}, "TIMESTAMP col:none args:"},
            {SE_FN_NOW, {"none"}, "TIMESTAMP col:none args:"},
            {SE_FN_NOW, {"a"}, "InvalidScalarFnArgCount NOW"},
            {SE_FN_PI, {"none"}, "DOUBLE col:none args:"},
            {SE_FN_RAND, {"none"}, "DOUBLE col:none args:"},
            {SE_FN_CHAR, {"65"}, "CHAR(1) col:none args:INTEGER"},
            {SE_FN_CHAR, {"'x'"}, "ScalarFnIntegerLiteralConvError x"},
            {SE_FN_CHAR, {"none"}, "InvalidScalarFnArgCount CHAR"},
            {SE_FN_SPACE, {"5"}, "WVARCHAR(256) col:fresh args:INTEGER"},
            {SE_FN_SPACE, {"-5"}, "WVARCHAR(256) col:fresh args:INTEGER"},
            {SE_FN_DAYNAME, {"d"}, "WVARCHAR(64) col:fresh args:TIMESTAMP"},
            {SE_FN_DAYNAME, {"'2024-01-02'"}, "WVARCHAR(64) col:fresh args:TIMESTAMP"},
            {SE_FN_DAYNAME, {"'nope'"}, "ScalarFnLiteralConvError nope"},
            {SE_FN_DAYNAME, {"?"}, "WVARCHAR(64) col:fresh args:TIMESTAMP"},
            {SE_FN_MONTHNAME, {"ts"}, "WVARCHAR(64) col:fresh args:TIMESTAMP"},
            {SE_FN_MONTH, {"'nope'"}, "INTEGER col:none args:TIMESTAMP"},
            // Every type here converts to text, one of a date position's targets.
            {SE_FN_YEAR, {"a"}, "INTEGER col:none args:TIMESTAMP"},
            {SE_FN_WEEK, {"NULL"}, "INTEGER col:none args:TIMESTAMP"},
            {SE_FN_HOUR, {"ts"}, "INTEGER col:none args:TIMESTAMP"},
            {SE_FN_SECOND, {"'nope'"}, "ScalarFnLiteralConvError nope"},
            {SE_FN_DAYOFYEAR, {"d", "d"}, "InvalidScalarFnArgCount DAYOFYEAR"},
            {SE_FN_IFNULL, {"c", "w"}, "VARCHAR(30) col:none args:VARCHAR(30),VARCHAR(30)"},
            {SE_FN_IFNULL, {"w", "c"}, "VARCHAR(30) col:none args:VARCHAR(30),VARCHAR(30)"},
            {SE_FN_IFNULL, {"a", "c"}, "INTEGER col:none args:INTEGER,INTEGER"},
            {SE_FN_IFNULL, {"-a", "1"}, "INTEGER col:none args:INTEGER,INTEGER"},
            {SE_FN_IFNULL, {"d", "a"}, "IncompatibleArgTypeForScalarFn SQL_INTEGER 2 IFNULL"},
            {SE_FN_IFNULL, {"a"}, "InvalidScalarFnArgCount IFNULL"},
            {SE_FN_USER, {"none"}, "WVARCHAR(128) col:fresh args:"},
            {SE_FN_USER, {"a"}, "InvalidScalarFnArgCount USER"},
            {SE_FN_DATABASE, {"none"}, "WVARCHAR(128) col:fresh args:"},
            {SE_FN_NULL, {"none"}, "WCHAR(1) col:fresh args:"},
            {SE_FN_UNKNOWN, {"1"}, "InvalidScalarFnName MyFn"},
            {static_cast<SEScalarFnID>(-1), {"none"}, "InvalidScalarFnName MyFn"},
        };
        for (const CallCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.id));
            EXPECT_EQ(c.expected, Call(c.id, c.arguments, "MyFn")) << c.arguments.front();
        }
    }

    TEST_F(AEScalarFnMetadataFactoryTest, DatabaseTakesTheCatalogNameLimit)
    {
        for (const talvo_uint16 limit : {0, 64, 5000})
        {
            OwnEngine own;
            own.m_statement.m_engineConnection.Set(DSI::DSI_CONN_MAX_CATALOG_NAME_LEN,
                                                   AttributeData::MakeNewUInt16AttributeData(limit));
            const std::string expected = (5000 == limit) ? "WLONGVARCHAR(5000) col:fresh args:"
                                         : (64 == limit) ? "WVARCHAR(64) col:fresh args:"
                                                         : "WVARCHAR(128) col:fresh args:";
            EXPECT_EQ(expected, Call(SE_FN_DATABASE, {"none"}, "F", own.m_engine.GetContext().Get())) << limit;
        }
    }

    TEST_F(AEScalarFnMetadataFactoryTest, NullIsOneWideCharacterOfItsEncoding)
    {
        AutoPtr<SqlTypeMetadata> type;
        AutoPtr<DSI::DSIColumnMetadata> column;
        std::vector<SqlTypeMetadata*> expected;
        AEScalarFnMetadataFactory::MakeNewMetadata(m_context.Get(), talvo_wstring("NULL"), SE_FN_NULL, nullptr, type,
                                                   column, expected);
        EXPECT_EQ(SQL_WCHAR, type->GetSqlType());
        EXPECT_EQ(1u, type->GetLength());
        const Support::EncodingType encoding = type->GetEncoding();
        const talvo_uint64 unit = ((Support::ENC_UTF16_LE == encoding) || (Support::ENC_UTF16_BE == encoding)) ? 2
                                  : ((Support::ENC_UTF32_LE == encoding) || (Support::ENC_UTF32_BE == encoding)) ? 4
                                                                                                              : 1;
        EXPECT_EQ(unit, type->GetOctetLength());
        EXPECT_TRUE(expected.empty());
    }

    TEST_F(AEScalarFnMetadataFactoryTest, ArgumentChecksOfTheOtherFamilies)
    {
        // The validation alone: the result types of these families are built elsewhere.
        const struct
        {
            SEScalarFnID id;
            std::vector<std::string> arguments;
            const char* name;
            const char* expected;
        } cases[] = {
            {SE_FN_LOCATE3, {"c", "w", "1"}, "LOCATE", ""},
            {SE_FN_LOCATE3, {"c", "w", "d"}, "LOCATE", "IncompatibleArgTypeForScalarFn SQL_TYPE_DATE 3 LOCATE3"},
            {SE_FN_LOCATE3, {"c", "w"}, "LOCATE", "InvalidScalarFnArgCount LOCATE"},
            {SE_FN_SUBSTRING2, {"c", "?"}, "substring", ""},
            {SE_FN_SUBSTRING3, {"c", "1"}, "substring", "InvalidScalarFnArgCount SUBSTRING"},
            {SE_FN_LOWER, {"c", "c"}, "lower", "InvalidScalarFnArgCount lower"},
            {SE_FN_LCASE, {"none"}, "LCase", "InvalidScalarFnArgCount LCase"},
            {SE_FN_UPPER, {"c"}, "Upper", ""},
            {SE_FN_REPEAT, {"c", "'x'"}, "REPEAT", "ScalarFnIntegerLiteralConvError x"},
            {SE_FN_REPEAT, {"c", "p"}, "REPEAT", ""},
            {SE_FN_INSERT, {"c", "1", "2", "w"}, "INSERT", ""},
            {SE_FN_INSERT, {"c", "1", "d", "w"}, "INSERT", "IncompatibleArgTypeForScalarFn SQL_TYPE_DATE 3 INSERT"},
            {SE_FN_CURRENT_TIMESTAMP1, {"3"}, "CURRENT_TIMESTAMP", ""},
            {SE_FN_CURRENT_TIMESTAMP1, {"'x'"}, "CURRENT_TIMESTAMP", "ScalarFnIntegerLiteralConvError x"},
            {SE_FN_CURRENT_TIME1, {"3", "4"}, "CURRENT_TIME", "InvalidScalarFnArgCount CURRENT_TIME"},
            // The keyword of TIMESTAMPADD and TIMESTAMPDIFF: a literal among the nine, in any case.
            {SE_FN_TIMESTAMPADD, {"'sql_tsi_day'", "1", "ts"}, "TIMESTAMPADD", ""},
            {SE_FN_TIMESTAMPADD, {"'SQL_TSI_FRAC_SECOND'", "-5", "'2020-01-01 10:00:00.5'"}, "TIMESTAMPADD", ""},
            {SE_FN_TIMESTAMPADD, {"'SQL_TSI_CENTURY'", "1", "ts"}, "TIMESTAMPADD", "InvalidFirstArgForTSAddFn"},
            {SE_FN_TIMESTAMPADD, {"'DAY'", "1", "ts"}, "TIMESTAMPADD", "InvalidFirstArgForTSAddFn"},
            {SE_FN_TIMESTAMPADD, {"?", "1", "ts"}, "TIMESTAMPADD", "InvalidFirstArgForTSAddFn"},
            {SE_FN_TIMESTAMPADD, {"c", "1", "ts"}, "TIMESTAMPADD", "InvalidFirstArgForTSAddFn"},
            {SE_FN_TIMESTAMPADD, {"'SQL_TSI_DAY'", "'x'", "ts"}, "TIMESTAMPADD", "ScalarFnIntegerLiteralConvError x"},
            {SE_FN_TIMESTAMPADD, {"'SQL_TSI_DAY'", "1", "'nope'"}, "TIMESTAMPADD", "ScalarFnLiteralConvError nope"},
            {SE_FN_TIMESTAMPADD, {"'SQL_TSI_DAY'", "1"}, "TIMESTAMPADD", "InvalidScalarFnArgCount TIMESTAMPADD"},
            {SE_FN_TIMESTAMPDIFF, {"'SQL_TSI_HOUR'", "ts", "d"}, "TIMESTAMPDIFF", ""},
            {SE_FN_TIMESTAMPDIFF, {"?", "ts", "d"}, "TIMESTAMPDIFF", "InvalidFirstArgForTSDiffFn"},
            {SE_FN_TIMESTAMPDIFF, {"-1", "ts", "d"}, "TIMESTAMPDIFF", "InvalidFirstArgForTSDiffFn"},
            {SE_FN_TIMESTAMPDIFF, {"'SQL_TSI_HOUR'", "ts", "'nope'"}, "TIMESTAMPDIFF", "ScalarFnLiteralConvError nope"},
            {SE_FN_TIMESTAMPDIFF, {"'SQL_TSI_HOUR'", "ts", "-'nope'"}, "TIMESTAMPDIFF", "ScalarFnLiteralConvError -nope"},
            // EXTRACT: the field is not checked here; the source must be a date-time, interval or text.
            {SE_FN_EXTRACT, {"'YEAR'", "d"}, "EXTRACT", ""},
            {SE_FN_EXTRACT, {"'YEAR'", "a"}, "EXTRACT", "IncompatibleArgTypeForScalarFn SQL_INTEGER 2 EXTRACT"},
            {SE_FN_EXTRACT, {"'SECOND'", "'2020-01-01 10:00:00.12'"}, "EXTRACT", ""},
            {SE_FN_EXTRACT, {"'SECOND'", "'nope'"}, "EXTRACT", "ScalarFnLiteralConvError nope"},
            {SE_FN_EXTRACT, {"'SECOND'", "c"}, "EXTRACT", ""},
            {SE_FN_EXTRACT, {"'YEAR'"}, "EXTRACT", "InvalidScalarFnArgCount EXTRACT"},
            // CAST and CONVERT: the type name is looked up, then the conversion.
            {SE_FN_CAST, {"a", "'VARCHAR'", "10"}, "CAST", ""},
            {SE_FN_CAST, {"a", "'varchar'"}, "CAST", ""},
            {SE_FN_CAST, {"a", "'SQL_DOUBLE'"}, "CAST", ""},
            {SE_FN_CAST, {"a", "'NOSUCH'"}, "CAST", "InvalidSqlDataTypeSpecified NOSUCH"},
            {SE_FN_CAST, {"a"}, "CAST", "InvalidScalarFnArgCount CAST"},
            {SE_FN_CAST, {"a", "'DECIMAL'", "1", "2", "3"}, "CAST", "InvalidScalarFnArgCount CAST"},
            {SE_FN_CAST, {"a", "c"}, "CAST", "InvalidArgument"},
            {SE_FN_CAST, {"a", "'BIGINT'"}, "CAST", "InvalidSqlDataTypeSpecified BIGINT"},
            {SE_FN_CAST, {"d", "'INTEGER'"}, "CAST", "CastConversionNotSupported TYPE_DATE INTEGER"},
            {SE_FN_CONVERT, {"-d", "'SQL_INTEGER'"}, "CONVERT", "ConvertConversionNotSupported TYPE_DATE SQL_INTEGER"},
            {SE_FN_CONVERT, {"a", "'SQL_VARCHAR'"}, "CONVERT", ""},
            {SE_FN_CONVERT, {"a", "'VARCHAR'"}, "CONVERT", "InvalidSecondArgForConvertFn"},
            {SE_FN_CONVERT, {"a"}, "CONVERT", "InvalidScalarFnArgCount CONVERT"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.id) + " " + c.arguments.front());
            EXPECT_EQ(c.expected, Check(c.id, c.arguments, c.name));
        }
    }

    TEST_F(AEScalarFnMetadataFactoryTest, DomainChecksAtTheirEdges)
    {
        typedef AEScalarFnMetadataFactory F;
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double values[] = {-1, 1, 0, -0.0, nan, inf, -inf};
        const struct
        {
            const char* name;
            std::function<void(double)> check;
            // One answer per value above: "" passes.
            std::vector<const char*> expected;
        } cases[] = {
            {"ACOS", F::ValidateACosArgs, {"", "", "", "", "", "D", "D"}},
            {"ASIN", F::ValidateASinArgs, {"", "", "", "", "", "D", "D"}},
            {"COT", F::ValidateCotArgs, {"", "", "D", "D", "", "", ""}},
            {"LOG", F::ValidateLogArgs, {"D", "", "D", "D", "", "", "D"}},
            {"LOG10", F::ValidateLog10Args, {"D", "", "D", "D", "", "", "D"}},
            {"SQRT", F::ValidateSqrtArgs, {"D", "", "", "", "", "", "D"}},
            {"MOD", [](double d) { F::ValidateModArgs(d); }, {"", "", "Z", "Z", "", "", ""}},
            {"ATAN2", [](double x) { F::ValidateATan2Args(0, x); }, {"", "", "D", "D", "", "", ""}},
            {"ATAN2", [](double y) { F::ValidateATan2Args(y, -0.0); }, {"", "", "D", "D", "", "", ""}},
            // POWER over a base of 0 and the value as exponent, then a base of -8.
            {"POWER", [](double e) { F::ValidatePowerArgs<double>(0, e); }, {"D", "", "", "", "", "", "D"}},
            {"POWER", [](double e) { F::ValidatePowerArgs<double>(-8, e); }, {"", "", "", "", "D", "", ""}},
            {"POWER", [](double b) { F::ValidatePowerArgs<double>(b, 0.5); }, {"D", "", "", "", "", "", "D"}},
            {"POWER", [](double b) { F::ValidatePowerArgs<int>(b, -1); }, {"", "", "D", "D", "", "", ""}},
            {"POWER", [](double b) { F::ValidatePowerArgs<int>(b, 0); }, {"", "", "", "", "", "", ""}},
        };
        for (const auto& c : cases)
        {
            for (size_t i = 0; i < c.expected.size(); ++i)
            {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(values[i]));
                const std::string expected = ('D' == *c.expected[i])   ? "ScalarFnDomainError " + std::string(c.name)
                                             : ('Z' == *c.expected[i]) ? "DivisionByZero"
                                                                       : "";
                EXPECT_EQ(expected, Raised([&] { c.check(values[i]); }));
            }
        }
        const std::pair<const char*, const char*> divisors[] = {
            {"0", "DivisionByZero"}, {"-0", "DivisionByZero"}, {"0.000", "DivisionByZero"}, {"1", ""}, {"-0.001", ""}};
        for (const auto& divisor : divisors)
        {
            Support::TDWExactNumericType number;
            number.Set(talvo_wstring(divisor.first), true);
            EXPECT_EQ(divisor.second, Raised([&] { F::ValidateModArgs(number); })) << divisor.first;
        }
    }

    TEST_F(AEScalarFnMetadataFactoryTest, StatementsReachTheChecks)
    {
        const std::pair<const char*, const char*> cases[] = {
            {"SELECT {fn ACOS(1)}, {fn ACOS(-1)}, {fn ACOS(a)} FROM t", "built"},
            {"SELECT {fn ACOS(2)} FROM t", "ScalarFnDomainError ACOS"},
            {"SELECT {fn acos(-1.5)} FROM t", "ScalarFnDomainError ACOS"},
            {"SELECT {fn MOD(a, b)}, {fn MOD(0, a)} FROM t", "built"},
            {"SELECT {fn MOD(a, 0)} FROM t", "DivisionByZero"},
            {"SELECT {fn MOD(a, -0.0)} FROM t", "DivisionByZero"},
            {"SELECT {fn POWER(0, -1)} FROM t", "ScalarFnDomainError POWER"},
            {"SELECT {fn ATAN2(0, 0)} FROM t", "ScalarFnDomainError ATAN2"},
            {"SELECT {fn SQRT(-a)}, {fn ABS(NULL)} FROM t", "built"},
            {"SELECT {fn LOG10(0)} FROM t", "ScalarFnDomainError LOG10"},
            {"SELECT {fn DAYNAME('nope')} FROM t", "ScalarFnLiteralConvError nope"},
            {"SELECT {fn MONTH('nope')} FROM t", "built"},
            {"SELECT {fn ABS(1, 2)} FROM t", "InvalidScalarFnArgCount ABS"},
            {"SELECT {fn Acos(1, 2)} FROM t", "InvalidScalarFnArgCount ACOS"},
            {"SELECT {fn NOW(1)} FROM t", "InvalidScalarFnArgCount NOW"},
            {"SELECT {fn LOCATE('a')} FROM t", "InvalidScalarFnArgCount LOCATE"},
            {"SELECT {fn nosuch(1)} FROM t", "InvalidScalarFnName nosuch"},
            {"SELECT {fn PI()}, {fn NOW()}, {fn CURDATE()}, {fn DATABASE()}, USER FROM t", "built"},
            // A quoted name lets a column or a parameter stand where the keyword goes.
            {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 1, {ts '2020-01-01 10:00:00'})} FROM t", "built"},
            {"SELECT \"timestampadd\"(a, 1, {ts '2020-01-01 10:00:00'}) FROM t", "InvalidFirstArgForTSAddFn"},
            {"SELECT \"timestampadd\"(?, 1, {ts '2020-01-01 10:00:00'}) FROM t", "InvalidFirstArgForTSAddFn"},
            {"SELECT \"TIMESTAMPDIFF\"(c, {d '2020-01-01'}, {d '2020-01-02'}) FROM t",
             "InvalidFirstArgForTSDiffFn"},
            {"SELECT {fn TIMESTAMPDIFF(SQL_TSI_HOUR, {d '2020-01-01'}, 'nope')} FROM t", "ScalarFnLiteralConvError nope"},
            {"SELECT {fn Lower(c, c)} FROM t", "InvalidScalarFnArgCount Lower"},
            {"SELECT {fn CURRENT_TIMESTAMP('x')} FROM t", "ScalarFnIntegerLiteralConvError x"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.second, Build(c.first)) << c.first;
        }
        // Last: the context keeps the parameters it registers, and Build drops the statement.
        EXPECT_EQ("built", Build("SELECT {fn MOD(?, 3)}, {fn LOG(?)}, {fn SIGN(?)} FROM t"));
    }

    TEST_F(AEScalarFnMetadataFactoryTest, KeywordsUnderATurkishLocale)
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale saved = icu::Locale::getDefault();
        icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
        ASSERT_TRUE(U_SUCCESS(status));
        // Under this locale the process's own upper-casing turns i into a dotted capital I.
        const std::string minute = Check(SE_FN_TIMESTAMPADD, {"'sql_tsi_minute'", "1", "ts"}, "TIMESTAMPADD");
        const std::string quarter = Check(SE_FN_TIMESTAMPDIFF, {"'Sql_Tsi_Quarter'", "d", "ts"}, "TIMESTAMPDIFF");
        OwnEngine own;
        own.m_engine.SetProperty(DSIEXT_DATAENGINE_FRACTIONAL_POWER_EXPONENT,
                                 AttributeData::MakeNewWStringAttributeData(talvo_wstring("y")).Detach());
        const std::string power = Call(SE_FN_POWER, {"a", "s"}, "F", own.m_engine.GetContext().Get());
        icu::Locale::setDefault(saved, status);
        EXPECT_EQ("", minute);
        EXPECT_EQ("", quarter);
        EXPECT_EQ("DOUBLE col:none args:DOUBLE,DOUBLE", power);
    }
}
}
