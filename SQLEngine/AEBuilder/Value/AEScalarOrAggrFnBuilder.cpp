#include "SQLEngine/AEBuilder/Value/AEScalarOrAggrFnBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtAggregateFunction.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtScalarFunction.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "DSI/Client/DSIColumnMetadata.h"

#include <map>
#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::SqlTypeMetadata;
using Support::talvo_wstring;

namespace
{
    typedef const talvo_wstring& (*NameFn)();

    /// One name of the function table: its identifier for any argument count or, where the
    /// count chooses, one identifier for each of two counts (m_otherId is then m_id + 1).
    struct FunctionName
    {
        NameFn m_name;
        SEScalarFnID m_id;
        unsigned long m_count;
        SEScalarFnID m_otherId;
        unsigned long m_otherCount;
    };

    constexpr FunctionName Any(NameFn in_name, SEScalarFnID in_id)
    {
        return FunctionName{in_name, in_id, 0, SE_FN_UNKNOWN, 0};
    }

    constexpr FunctionName ByCount(NameFn in_name, SEScalarFnID in_id, unsigned long in_count,
                                   SEScalarFnID in_otherId, unsigned long in_otherCount)
    {
        return FunctionName{in_name, in_id, in_count, in_otherId, in_otherCount};
    }

    constexpr FunctionName FUNCTION_NAMES[] = {
        Any(SE_ASCII_STR, SE_FN_ASCII),
        Any(SE_CHARFN_STR, SE_FN_CHAR),
        Any(SE_CONCAT_STR, SE_FN_CONCAT),
        Any(SE_INSERT_SCALAR_STR, SE_FN_INSERT),
        Any(SE_LCASE_STR, SE_FN_LCASE),
        Any(SE_LEFT_STR, SE_FN_LEFT),
        Any(SE_LENGTH_STR, SE_FN_LENGTH),
        ByCount(SE_LOCATE_STR, SE_FN_LOCATE2, 2, SE_FN_LOCATE3, 3),
        Any(SE_LTRIM_STR, SE_FN_LTRIM),
        Any(SE_REPEAT_STR, SE_FN_REPEAT),
        Any(SE_REPLACE_STR, SE_FN_REPLACE),
        Any(SE_RIGHT_STR, SE_FN_RIGHT),
        Any(SE_RTRIM_STR, SE_FN_RTRIM),
        Any(SE_SOUNDEX_STR, SE_FN_SOUNDEX),
        Any(SE_SPACE_STR, SE_FN_SPACE),
        // Three arguments have the lower identifier.
        ByCount(SE_SUBSTRING_STR, SE_FN_SUBSTRING3, 3, SE_FN_SUBSTRING2, 2),
        Any(SE_UCASE_STR, SE_FN_UCASE),
        Any(SE_CURDATE_STR, SE_FN_CURDATE),
        Any(SE_CURTIME_STR, SE_FN_CURTIME),
        Any(SE_CURRENT_DATE_STR, SE_FN_CURRENT_DATE),
        ByCount(SE_CURRENT_TIME_STR, SE_FN_CURRENT_TIME, 0, SE_FN_CURRENT_TIME1, 1),
        ByCount(SE_CURRENT_TIMESTAMP_STR, SE_FN_CURRENT_TIMESTAMP, 0, SE_FN_CURRENT_TIMESTAMP1, 1),
        Any(SE_DAYNAME_STR, SE_FN_DAYNAME),
        Any(SE_DAYOFMONTH_STR, SE_FN_DAYOFMONTH),
        Any(SE_DAYOFWEEK_STR, SE_FN_DAYOFWEEK),
        Any(SE_DAYOFYEAR_STR, SE_FN_DAYOFYEAR),
        Any(SE_EXTRACT_STR, SE_FN_EXTRACT),
        Any(SE_HOUR_STR, SE_FN_HOUR),
        Any(SE_MINUTE_STR, SE_FN_MINUTE),
        Any(SE_MONTH_STR, SE_FN_MONTH),
        Any(SE_MONTHNAME_STR, SE_FN_MONTHNAME),
        Any(SE_NOW_STR, SE_FN_NOW),
        Any(SE_QUARTER_STR, SE_FN_QUARTER),
        Any(SE_SECOND_STR, SE_FN_SECOND),
        Any(SE_TIMESTAMPADD_STR, SE_FN_TIMESTAMPADD),
        Any(SE_TIMESTAMPDIFF_STR, SE_FN_TIMESTAMPDIFF),
        Any(SE_WEEK_STR, SE_FN_WEEK),
        Any(SE_WEEK_ISO_STR, SE_FN_WEEK_ISO),
        Any(SE_YEAR_STR, SE_FN_YEAR),
        Any(SE_ABS_STR, SE_FN_ABS),
        Any(SE_ACOS_STR, SE_FN_ACOS),
        Any(SE_ASIN_STR, SE_FN_ASIN),
        Any(SE_ATAN_STR, SE_FN_ATAN),
        Any(SE_ATAN2_STR, SE_FN_ATAN2),
        Any(SE_CEILING_STR, SE_FN_CEILING),
        Any(SE_COS_STR, SE_FN_COS),
        Any(SE_COT_STR, SE_FN_COT),
        Any(SE_DEGREES_STR, SE_FN_DEGREES),
        Any(SE_EXP_STR, SE_FN_EXP),
        Any(SE_FLOOR_STR, SE_FN_FLOOR),
        Any(SE_LOG_STR, SE_FN_LOG),
        Any(SE_LOG10_STR, SE_FN_LOG10),
        Any(SE_MOD_STR, SE_FN_MOD),
        Any(SE_PI_STR, SE_FN_PI),
        Any(SE_POWER_STR, SE_FN_POWER),
        Any(SE_RADIANS_STR, SE_FN_RADIANS),
        ByCount(SE_RAND_STR, SE_FN_RAND, 0, SE_FN_RAND1, 1),
        Any(SE_ROUND_STR, SE_FN_ROUND),
        Any(SE_SIGN_STR, SE_FN_SIGN),
        Any(SE_SIN_STR, SE_FN_SIN),
        Any(SE_SQRT_STR, SE_FN_SQRT),
        Any(SE_TAN_STR, SE_FN_TAN),
        Any(SE_TRUNCATE_STR, SE_FN_TRUNCATE),
        Any(SE_DATABASE_STR, SE_FN_DATABASE),
        Any(SE_IFNULL_STR, SE_FN_IFNULL),
        Any(SE_NULL_STR, SE_FN_NULL),
        Any(SE_USER_STR, SE_FN_USER),
        Any(SE_CONVERT_STR, SE_FN_CONVERT),
        Any(SE_CAST_STR, SE_FN_CAST),
        Any(SE_LOWER_STR, SE_FN_LOWER),
        Any(SE_UPPER_STR, SE_FN_UPPER),
        Any(SE_CHAR_LENGTH_STR, SE_FN_CHAR_LENGTH),
        Any(SE_CHARACTER_LENGTH_STR, SE_FN_CHARACTER_LENGTH),
    };

    /// Each identifier below SE_FN_UNKNOWN once, in identifier order.
    constexpr bool CoversEveryIdentifierInOrder()
    {
        talvo_int32 next = 0;
        for (const FunctionName& row : FUNCTION_NAMES)
        {
            if (row.m_id != next)
            {
                return false;
            }
            next += (SE_FN_UNKNOWN == row.m_otherId) ? 1 : 2;
            if ((SE_FN_UNKNOWN != row.m_otherId) && ((row.m_otherId != row.m_id + 1) || (row.m_count == row.m_otherCount)))
            {
                return false;
            }
        }
        return SE_FN_UNKNOWN == next;
    }

    const std::map<talvo_wstring, const FunctionName*>& FunctionNames()
    {
        static const std::map<talvo_wstring, const FunctionName*> s_names = [] {
            std::map<talvo_wstring, const FunctionName*> names;
            for (const FunctionName& row : FUNCTION_NAMES)
            {
                names.emplace(row.m_name(), &row);
            }
            return names;
        }();
        return s_names;
    }

    bool IsUnsignedIntegerLiteral(PSParseNode* in_node)
    {
        return (nullptr != in_node) && (PS_DT_LITERAL == in_node->GetDataType()) &&
               (PS_LITERAL_USINT == in_node->GetLiteralType());
    }

    /// A length, precision or scale of CAST or CONVERT is an unsigned integer, perhaps under a
    /// plus sign. The attribute list also holds identifiers (VARCHAR(max)) and signed decimals,
    /// which are the user's error as much as a negative number is.
    void CheckNodeContainsPositiveInteger(PSParseNode& in_node, SEScalarFnID in_scalarFnID)
    {
        bool passes = false;
        talvo_wstring text = in_node.ToString();
        if (PS_DT_LITERAL == in_node.GetDataType())
        {
            passes = IsUnsignedIntegerLiteral(&in_node);
        }
        else if (PS_DT_PARENT == in_node.GetDataType())
        {
            PSParseNode* operand = (0 < in_node.GetChildCount()) ? in_node.GetChild(0) : nullptr;
            passes = IsUnsignedIntegerLiteral(operand) && (PS_NT_UNARY_MINUS_SIGN != in_node.GetNonTerminalType());
            if (nullptr != operand)
            {
                // A sign node's own text is the sign alone.
                text += operand->ToString();
            }
        }
        if (!passes)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_TYPE_PARAM_FOR_CAST_OR_CONVERT),
                                            {text, (SE_FN_CAST == in_scalarFnID) ? SE_CAST_STR() : SE_CONVERT_STR()}));
        }
    }

    /// Owns the expected argument types the metadata factory hands out until a node takes them.
    struct ExpectedArgTypes
    {
        ~ExpectedArgTypes()
        {
            for (SqlTypeMetadata* type : m_types)
            {
                delete type;
            }
        }

        std::vector<SqlTypeMetadata*> m_types;
    };
}

static_assert(CoversEveryIdentifierInOrder(), "the function-name table lists every identifier once, in order");

AEScalarOrAggrFnBuilder::AEScalarOrAggrFnBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

SEScalarFnID AEScalarOrAggrFnBuilder::GetScalarFnID(const talvo_wstring& in_name, unsigned long in_argumentCount)
{
    if (in_name.IsNull() || (0 == in_name.GetLength()))
    {
        return SE_FN_UNKNOWN;
    }
    // Never the process's locale: under a Turkish one "sin" would not become "SIN".
    talvo_wstring upper(in_name);
    upper.ToUpper(talvo_wstring::LOCALE_US);
    const std::map<talvo_wstring, const FunctionName*>& names = FunctionNames();
    const auto found = names.find(upper);
    if (names.end() == found)
    {
        return SE_FN_UNKNOWN;
    }
    const FunctionName& row = *found->second;
    if ((SE_FN_UNKNOWN == row.m_otherId) || (row.m_count == in_argumentCount))
    {
        return row.m_id;
    }
    if (row.m_otherCount == in_argumentCount)
    {
        return row.m_otherId;
    }
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_ARG_COUNT), {row.m_name()}));
}

void AEScalarOrAggrFnBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_SCALAR_OR_AGGR_FN == in_node->GetNonTerminalType()));
    if ((1 != in_node->GetChildCount()) || (nullptr == in_node->GetChild(0)) || IsNull(in_node->GetChild(0)))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* function = in_node->GetChild(0);
    TALVO_ASSERT(!m_queryScope.IsNull() && (nullptr != m_queryScope->GetDataEngine()));
    DSIExtSqlDataEngine* engine = m_queryScope->GetDataEngine();
    if ((PS_DT_PARENT == function->GetDataType()) && (PS_NT_CUSTOM_AGGR == function->GetNonTerminalType()))
    {
        TALVO_ASSERT((3 == function->GetChildCount()) && (nullptr != function->GetChild(0)));
        PSParseNode* argumentList = function->GetChild(2);
        TALVO_ASSERT((nullptr != argumentList) && (1 == argumentList->GetChildCount()));
        const talvo_wstring& name = AEReadName(function->GetChild(0), SE_ERR_INVALID_SET_FN);
        SharedPtr<DSIExtAggregateFunction> aggregate =
            engine->OpenAggregateFunction(name, AEUtils::GetSetQuantifier(function, 1), 1);
        if (aggregate.IsNull())
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SET_FN), {name}));
        }
        return BuildCustomAggregateFn(aggregate, *argumentList);
    }
    TALVO_ASSERT((2 == function->GetChildCount()) && (nullptr != function->GetChild(0)) &&
                 (nullptr != function->GetChild(1)));
    const talvo_wstring& name = AEReadName(function->GetChild(0), SE_ERR_INVALID_SCALAR_FN_NAME);
    PSParseNode* argumentList = function->GetChild(1);
    const size_t count = IsNull(argumentList) ? 0 : argumentList->GetChildCount();
    // The data engine's own functions take precedence over the built-in ones.
    SharedPtr<DSIExtScalarFunction> scalar = engine->OpenScalarFunction(name, count);
    if (!scalar.IsNull())
    {
        return BuildCustomScalarFn(scalar, *argumentList);
    }
    if (1 == count)
    {
        SharedPtr<DSIExtAggregateFunction> aggregate = engine->OpenAggregateFunction(name, SE_SQ_ALL, 1);
        if (!aggregate.IsNull())
        {
            return BuildCustomAggregateFn(aggregate, *argumentList);
        }
    }
    BuildScalarFn(*in_node);
}

void AEScalarOrAggrFnBuilder::BuildScalarFn(PSNonTerminalParseNode& in_node)
{
    TALVO_ASSERT(PS_NT_SCALAR_OR_AGGR_FN == in_node.GetNonTerminalType());
    if ((1 != in_node.GetChildCount()) || (nullptr == in_node.GetChild(0)) || IsNull(in_node.GetChild(0)))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* function = in_node.GetChild(0);
    const talvo_wstring& name = AEReadName(function->GetChild(0), SE_ERR_INVALID_SCALAR_FN_NAME);
    PSParseNode* argumentList = function->GetChild(1);
    const size_t count = IsNull(argumentList) ? 0 : argumentList->GetChildCount();
    const SEScalarFnID id = GetScalarFnID(name, static_cast<unsigned long>(count));

    // CAST's FORMAT text is no argument: the arguments are the children before it. A quoted
    // "CAST"() has none, and the metadata step refuses its count.
    talvo_wstring format;
    size_t argumentCount = count;
    if ((SE_FN_CAST == id) && (0 < count))
    {
        PSParseNode* last = argumentList->GetChild(count - 1);
        if ((PS_DT_LITERAL == last->GetDataType()) && (PS_LITERAL_CAST_TEMPLATE == last->GetLiteralType()))
        {
            format = AEUtils::StripCharFromEnds(last->ToString(), talvo_wstring(L"'"));
            --argumentCount;
        }
    }
    AutoPtr<AEValueList> arguments = BuildArguments(*argumentList, argumentCount, id);

    // A name outside the table is reported here, after its arguments' own errors.
    DSIExtDataEngineContext* context = AEGetContext(*m_queryScope);
    AutoPtr<SqlTypeMetadata> metadata;
    AutoPtr<DSI::DSIColumnMetadata> columnMetadata;
    ExpectedArgTypes expected;
    AEScalarFnMetadataFactory::MakeNewMetadata(context, name, id, arguments.Get(), metadata, columnMetadata,
                                               expected.m_types);
    AEValueList* held = arguments.Get();
    if (SE_FN_CAST == id)
    {
        m_nodePtr = SharedPtr<AEValueExpr>(new AECastFn(name, id, std::move(metadata), std::move(columnMetadata),
                                                        std::move(arguments), expected.m_types, format));
    }
    else
    {
        m_nodePtr = SharedPtr<AEValueExpr>(new AEScalarFn(name, id, std::move(metadata), std::move(columnMetadata),
                                                          std::move(arguments), expected.m_types));
    }
    AEScalarFnMetadataFactory::ValidateMetadata(context, name, id, held);
}

AutoPtr<AEValueList> AEScalarOrAggrFnBuilder::BuildArguments(PSParseNode& in_argumentList, size_t in_count,
                                                             SEScalarFnID in_scalarFnID)
{
    if (IsNull(&in_argumentList))
    {
        return AutoPtr<AEValueList>();
    }
    TALVO_ASSERT(in_count <= in_argumentList.GetChildCount());
    AutoPtr<AEValueList> arguments(new AEValueList());
    AEValueExprBuilder builder(m_queryScope);
    const bool isConversion = (SE_FN_CAST == in_scalarFnID) || (SE_FN_CONVERT == in_scalarFnID);
    if (isConversion && (2 < in_count))
    {
        CheckNodeContainsPositiveInteger(*in_argumentList.GetChild(2), in_scalarFnID);
        if (3 < in_count)
        {
            CheckNodeContainsPositiveInteger(*in_argumentList.GetChild(3), in_scalarFnID);
        }
    }
    for (size_t i = 0; i < in_count; ++i)
    {
        PSParseNode* argument = in_argumentList.GetChild(i);
        if (isConversion && (1 == i))
        {
            // The target type: a type name, or the name part of a column reference.
            const PSDataType kind = argument->GetDataType();
            if ((PS_DT_PARENT == kind) && (PS_NT_COLUMN_REFERENCE == argument->GetNonTerminalType()) &&
                (3 < argument->GetChildCount()))
            {
                argument = argument->GetChild(3);
            }
            else if ((PS_DT_LITERAL != kind) && (PS_DT_IDENTIFIER != kind))
            {
                TALVO_THROW(SESqlErrorException(SESqlError((SE_FN_CONVERT == in_scalarFnID)
                                                               ? SE_ERR_INVALID_SECOND_ARG_FOR_CONVERT
                                                               : SE_ERR_INVALID_SECOND_ARG_FOR_CAST)));
            }
            if (PS_DT_IDENTIFIER == argument->GetDataType())
            {
                // An empty type name is refused as an unknown one is.
                if (SE_FN_CONVERT == in_scalarFnID)
                {
                    AEReadName(argument, SE_ERR_INVALID_SECOND_ARG_FOR_CONVERT, {});
                }
                else
                {
                    AEReadName(argument, SE_ERR_INVALID_SQL_TYPE_SPECIFIED);
                }
            }
        }
        arguments->AddNode(builder.Build(argument));
    }
    TALVO_ASSERT(0 < arguments->GetChildCount());
    return arguments;
}

void AEScalarOrAggrFnBuilder::BuildCustomScalarFn(SharedPtr<DSIExtScalarFunction> in_function,
                                                  PSParseNode& in_argumentList)
{
    TALVO_ASSERT(!in_function.IsNull());
    AutoPtr<AEValueList> arguments =
        BuildArguments(in_argumentList, IsNull(&in_argumentList) ? 0 : in_argumentList.GetChildCount(), SE_FN_UNKNOWN);
    std::vector<const SqlTypeMetadata*> types;
    const size_t count = arguments.IsNull() ? 0 : arguments->GetChildCount();
    const talvo_thirdparty_zrk::span<const SqlTypeMetadata* const> expected = in_function->GetInputMetadata();
    for (size_t i = 0; i < count; ++i)
    {
        AEValueExpr* argument = static_cast<AEValueExpr*>(arguments->GetChild(i));
        // A parameter asked now, before its function node exists, would type itself from its
        // siblings for good; it takes the function's own type for its position once placed.
        const bool isParameter = AEUtils::IsDynamicParameter(*argument) && (i < expected.size());
        types.push_back(isParameter ? expected[i] : argument->GetMetadata());
    }
    in_function->UpdateMetadata(types.data(), types.size(), true);
    m_nodePtr = SharedPtr<AEValueExpr>(new AECustomScalarFn(in_function, std::move(arguments)));
}

void AEScalarOrAggrFnBuilder::BuildCustomAggregateFn(SharedPtr<DSIExtAggregateFunction> in_function,
                                                     PSParseNode& in_argumentList)
{
    TALVO_ASSERT(!in_function.IsNull() && (1 == in_argumentList.GetChildCount()));
    AEValueExprBuilder builder(m_queryScope);
    SharedPtr<AEValueExpr> argument = builder.Build(in_argumentList.GetChild(0));
    if (AESemantics::FindSetFnsAndSubQueries(argument.Get()))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NESTED_AGGR_FN_NOT_ALLOWED)));
    }
    AESemantics::CheckAggrFnColRefs(*argument, *m_queryScope);
    const SqlTypeMetadata* type = argument->GetMetadata();
    in_function->UpdateMetadata(&type, 1, true);
    m_nodePtr = SharedPtr<AEValueExpr>(new AECustomAggregateFn(in_function, argument));
}
