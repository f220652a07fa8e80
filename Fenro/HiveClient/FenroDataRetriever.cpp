/*
 * Builds the object that reads one result column as one SQL type, and runs its two ways of
 * reading: one cell at a time, or a run of rows as a column segment. A factory switches once on
 * the metadata's type and, for HS2, on layout and source form, and fixes the choice in a template
 * instance of a kind K, which converts, and a null checker N, which names layout and source. Later
 * reads therefore make no such choice here again. The retriever reads through the row context
 * given to the factory, so the context's current buffer and row decide which cell the next call
 * returns.
 */
#include "Fenro/HiveClient/FenroDataRetriever.h"

#include "Fenro/HiveClient/FenroCharacterOrBinaryDataRetriever.h"
#include "Fenro/HiveClient/FenroColumnSegmentFill.h"
#include "Fenro/HiveClient/FenroFixLengthNumericDataRetriever.h"
#include "Fenro/HiveClient/FenroHS1DataAccess.h"
#include "Fenro/HiveClient/FenroHiveClientTypeTables.h"
#include "Fenro/HiveClient/FenroTextValueDataRetrievers.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <type_traits>

namespace Talvo
{
namespace Fenro
{
using Support::AutoPtr;

namespace
{
    // Whether kind K takes the cell's value itself (RetrieveValue), so that a column-based cell
    // is read through its column's view with one lookup for the NULL bit and the value.
    template <typename K, typename = void>
    struct HasValueForm : std::false_type
    {
    };

    // Chosen when K declares HAS_VALUE_FORM, and takes over its value: a kind that declares it
    // false is treated like one that lacks it.
    template <typename K>
    struct HasValueForm<K, std::void_t<decltype(K::HAS_VALUE_FORM)>> : std::bool_constant<K::HAS_VALUE_FORM>
    {
    };

    // Whether kind K reads the cell from its column's view itself (RetrieveViewValue): values
    // whose form the view alone tells.
    template <typename K, typename = void>
    struct HasViewForm : std::false_type
    {
    };

    // Needs RetrieveViewValue to be a single, accessible, non-template member. If it were
    // overloaded, its address would be ambiguous, the test would quietly give false, and
    // RetrieveData would call RetrieveValue instead.
    template <typename K>
    struct HasViewForm<K, std::void_t<decltype(&K::RetrieveViewValue)>> : std::true_type
    {
    };
}

// Returns false for a NULL cell, after marking io_data NULL, and otherwise whatever the kind
// returns. A column-based cell of a kind with a value form is read through its view; all other
// cells take the general road at the end.
template <typename K, typename N>
bool FenroDataRetriever<K, N>::RetrieveData(Support::SqlData& io_data, unsigned long in_row, long in_offset,
                                            long in_maxSize) const
{
    // Settled at compile time, so a kind without a value form, or a row-based one, need not supply
    // the functions called inside. The functions here get neither in_row, the metadata nor the
    // warning listener: a kind that needs one of them to convert or to warn must not set
    // HAS_VALUE_FORM.
    if constexpr ((FENRO_HS2_COLUMN_BASED == N::LAYOUT) && HasValueForm<K>::value)
    {
        const FenroColumnView* view = FenroHS2ViewOf<N::SOURCE>(*m_rowContext, m_column);
        // The hint affects speed only. Without a view, control leaves this block and the cell goes
        // through N::IsNull and K::RetrieveData below.
        if (__builtin_expect(nullptr != view, 1))
        {
            const FenroRowSetBuffer& buffer = *m_rowContext->m_currentBuffer;
            // Tested before the value is fetched, so a NULL row's value slot is not read.
            if (buffer.IsViewNull(*view))
            {
                io_data.SetNull(true);
                return false;
            }
            // Reached only inside the value-form branch, so a kind with RetrieveViewValue must
            // also set HAS_VALUE_FORM to true for it to be used.
            if constexpr (HasViewForm<K>::value)
            {
                return K::RetrieveViewValue(*view, m_column, m_rowContext->m_currentRowIdx, io_data, in_offset,
                                            in_maxSize);
            }
            else
            {
                return K::RetrieveValue(
                    FenroHS2TResultDataRetriever<N::LAYOUT, N::SOURCE>::GetViewValue(*view, m_column,
                                                                                     m_rowContext->m_currentRowIdx),
                    io_data, in_offset, in_maxSize);
            }
        }
    }
    // The general road: the null checker finds the cell from the row context by itself, and the
    // kind then does its own lookup.
    if (N::IsNull(*m_rowContext, m_column))
    {
        io_data.SetNull(true);
        return false;
    }
    return K::RetrieveData(*m_rowContext, io_data, in_row, m_column, in_offset, in_maxSize, *m_metadata,
                           m_warningListener);
}

// Fills io_store.m_segment with rows in_first to in_first + in_count - 1 of the current sub-page;
// in_first = 100 and in_count = 50 cover rows 100 to 149. The segment may point into the row set's
// own values or into the arrays of io_store, so it must be used before the sub-page changes or the
// store is filled again.
template <typename K, typename N>
void FenroDataRetriever<K, N>::FillSegment(talvo_uint64 in_first, talvo_uint64 in_count, unsigned long in_firstRow,
                                           FenroSegmentStore& io_store) const
{
    // K::FillSegment is instantiated for the column-based layout only, so row-based kinds need not
    // provide one that compiles.
    if constexpr (FENRO_HS2_COLUMN_BASED == N::LAYOUT)
    {
        // Set here because the fill helpers of FenroSegmentReader set kind, row count and data but
        // leave the column index alone.
        io_store.m_segment.m_columnIndex = m_column;
        K::FillSegment(*m_rowContext, m_column, in_first, in_count, in_firstRow, *m_metadata, m_warningListener,
                       io_store);
    }
    else
    {
        // IsBulkReadable refuses row-based row sets.
        TALVO_ASSERT_MSG(false, "FENRO_HS2_COLUMN_BASED == N::LAYOUT");
    }
}

namespace
{
    using namespace Support;

    // Being noreturn, it can end a switch in the functions below without a return statement after
    // it.
    [[noreturn]] void ThrowUnknownType()
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroUnknownType")));
    }

    // The message carries two names: the source form's from C_TYPENAME_MAP and the target's as the
    // caller spells it.
    [[noreturn]] void ThrowUnsupported(FenroCType in_source, const char* in_typeName)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"UnsupportedDataConversionError"),
                                   {talvo_wstring(C_TYPENAME_MAP[in_source]), talvo_wstring(in_typeName)}));
    }

    // Everything one retriever is built with.
    struct Args
    {
        // Both factories fill this struct by position, so the order of the fields must match their
        // initialiser lists. The metadata is asserted non-null there because the type switch reads
        // it at once.
        const SqlTypeMetadata* metadata;
        IWarningListener* listener;
        FenroResultSetCurrentRowContext* context;
        talvo_uint16 column;
    };

    // L and S must be the ones K was built with: RetrieveData looks up the view by the checker's
    // source form and hands the value it reads to K.
    template <typename K, FenroHS2TResultType L, FenroCType S>
    AutoPtr<IFenroDataRetriever> Make(const Args& in_args)
    {
        return AutoPtr<IFenroDataRetriever>(new FenroDataRetriever<K, FenroHS2NullChecker<L, S>>(
            in_args.metadata, in_args.listener, in_args.context, in_args.column));
    }

    // Calls F::template Make<S> for the run-time source form.
    template <typename F>
    AutoPtr<IFenroDataRetriever> BySource(FenroCType in_source, const Args& in_args)
    {
        // Each F is instantiated for all eight forms, so a new target kind must compile with every
        // one of them, even with pairs that no column uses. Forms that serve here only as targets,
        // such as FENRO_C_BIT, and the HS1 cell form end in the default and throw.
        switch (in_source)
        {
            case FENRO_C_BOOL: return F::template Make<FENRO_C_BOOL>(in_args);
            case FENRO_C_INT8: return F::template Make<FENRO_C_INT8>(in_args);
            case FENRO_C_INT16: return F::template Make<FENRO_C_INT16>(in_args);
            case FENRO_C_INT32: return F::template Make<FENRO_C_INT32>(in_args);
            case FENRO_C_INT64: return F::template Make<FENRO_C_INT64>(in_args);
            case FENRO_C_DOUBLE64: return F::template Make<FENRO_C_DOUBLE64>(in_args);
            case FENRO_C_STRING: return F::template Make<FENRO_C_STRING>(in_args);
            case FENRO_C_BINARY: return F::template Make<FENRO_C_BINARY>(in_args);
            default: ThrowUnknownType();
        }
    }

    // Fixes layout and target and leaves the source form open, so that BySource can take the pair
    // as one type argument; a function template could not be passed that way.
    template <FenroHS2TResultType L, bool IsBinaryTarget>
    struct CharacterOrBinary
    {
        template <FenroCType S>
        static AutoPtr<IFenroDataRetriever> Make(const Args& in_args)
        {
            // The qualification is needed: a plain Make would find this struct's own member, which
            // takes just a source form.
            return Fenro::Make<FenroCharacterOrBinaryDataRetriever<L, S, IsBinaryTarget>, L, S>(in_args);
        }
    };

    template <FenroHS2TResultType L, FenroCType Target>
    struct Numeric
    {
        template <FenroCType S>
        static AutoPtr<IFenroDataRetriever> Make(const Args& in_args)
        {
            return Fenro::Make<FenroFixLengthNumericDataRetriever<L, S, Target>, L, S>(in_args);
        }
    };

    // No target form is fixed here, unlike in Numeric; the column's metadata reaches the kind with
    // each read.
    template <FenroHS2TResultType L>
    struct Decimal
    {
        template <FenroCType S>
        static AutoPtr<IFenroDataRetriever> Make(const Args& in_args)
        {
            return Fenro::Make<FenroDecimalDataRetriever<L, S>, L, S>(in_args);
        }
    };

    // Picks the kind by target type first and by source form second. Text, binary, numeric and
    // decimal targets accept all eight sources, while dates, timestamps and intervals accept only
    // FENRO_C_STRING.
    template <FenroHS2TResultType L>
    AutoPtr<IFenroDataRetriever> ForLayout(FenroCType in_source, const Args& in_args)
    {
        // A constant in each instantiation, but tested with a plain if, so the code after each
        // refusal must still compile for the row-based layout.
        const bool isRowBased = (FENRO_HS2_ROW_BASED == L);
        switch (in_args.metadata->GetTDWType())
        {
            case TDW_SQL_LONGVARCHAR:
            case TDW_SQL_WLONGVARCHAR:
                // Only the long text types are refused for row-based results. CHAR, VARCHAR and
                // their wide forms use the same kind and pass in both layouts.
                if (isRowBased)
                {
                    ThrowUnknownType();
                }
                return BySource<CharacterOrBinary<L, false>>(in_source, in_args);
            case TDW_SQL_CHAR:
            case TDW_SQL_VARCHAR:
            case TDW_SQL_WCHAR:
            case TDW_SQL_WVARCHAR:
                return BySource<CharacterOrBinary<L, false>>(in_source, in_args);
            case TDW_SQL_BINARY:
            case TDW_SQL_LONGVARBINARY:
                if (isRowBased)
                {
                    ThrowUnknownType();
                }
                return BySource<CharacterOrBinary<L, true>>(in_source, in_args);
            // Kept apart from the other binary types because it is accepted in the row-based
            // layout too.
            case TDW_SQL_VARBINARY: return BySource<CharacterOrBinary<L, true>>(in_source, in_args);
            case TDW_SQL_BIT: return BySource<Numeric<L, FENRO_C_BIT>>(in_source, in_args);
            case TDW_SQL_STINYINT: return BySource<Numeric<L, FENRO_C_INT8>>(in_source, in_args);
            case TDW_SQL_UTINYINT: return BySource<Numeric<L, FENRO_C_UINT8>>(in_source, in_args);
            case TDW_SQL_SSMALLINT: return BySource<Numeric<L, FENRO_C_INT16>>(in_source, in_args);
            case TDW_SQL_USMALLINT: return BySource<Numeric<L, FENRO_C_UINT16>>(in_source, in_args);
            case TDW_SQL_SINTEGER: return BySource<Numeric<L, FENRO_C_INT32>>(in_source, in_args);
            case TDW_SQL_UINTEGER: return BySource<Numeric<L, FENRO_C_UINT32>>(in_source, in_args);
            case TDW_SQL_SBIGINT: return BySource<Numeric<L, FENRO_C_INT64>>(in_source, in_args);
            case TDW_SQL_UBIGINT: return BySource<Numeric<L, FENRO_C_UINT64>>(in_source, in_args);
            case TDW_SQL_REAL: return BySource<Numeric<L, FENRO_C_DOUBLE32>>(in_source, in_args);
            // FLOAT goes with DOUBLE and not with REAL: the ODBC FLOAT type has double precision.
            case TDW_SQL_FLOAT:
            case TDW_SQL_DOUBLE: return BySource<Numeric<L, FENRO_C_DOUBLE64>>(in_source, in_args);
            case TDW_SQL_DECIMAL: return BySource<Decimal<L>>(in_source, in_args);
            case TDW_SQL_TYPE_DATE:
                // The source is checked here rather than in BySource, so a numeric source for a
                // date gives the conversion error with both names, not the unknown type error.
                if (FENRO_C_STRING != in_source)
                {
                    ThrowUnsupported(in_source, "DATE");
                }
                return Make<FenroDateDataRetriever<L>, L, FENRO_C_STRING>(in_args);
            case TDW_SQL_TYPE_TIMESTAMP:
                if (FENRO_C_STRING != in_source)
                {
                    ThrowUnsupported(in_source, "TIMESTAMP");
                }
                return Make<FenroTimestampDataRetriever<L>, L, FENRO_C_STRING>(in_args);
            // The server's intervals are described as these two types only, whose values hold
            // the classes the parsers write; other interval types hold other classes.
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
                // The layout is tested before the source: a row-based interval with an integer
                // source reports an unknown type, not an unsupported conversion.
                if (isRowBased)
                {
                    ThrowUnknownType();
                }
                if (FENRO_C_STRING != in_source)
                {
                    ThrowUnsupported(in_source, "INTERVAL_YEAR_MONTH_TYPE");
                }
                return Make<FenroIntervalYearMonthDataRetriever<L>, L, FENRO_C_STRING>(in_args);
            case TDW_SQL_INTERVAL_DAY_TO_SECOND:
                if (isRowBased)
                {
                    ThrowUnknownType();
                }
                if (FENRO_C_STRING != in_source)
                {
                    ThrowUnsupported(in_source, "INTERVAL_DAY_TIME_TYPE");
                }
                return Make<FenroIntervalDaySecondDataRetriever<L>, L, FENRO_C_STRING>(in_args);
            default: ThrowUnknownType();
        }
    }
}

namespace
{
    // One null checker serves all HS1 kinds, since they all read the same cell form.
    template <typename K>
    AutoPtr<IFenroDataRetriever> MakeHS1(const Args& in_args)
    {
        return AutoPtr<IFenroDataRetriever>(new FenroDataRetriever<K, FenroHS1NullChecker>(
            in_args.metadata, in_args.listener, in_args.context, in_args.column));
    }

    // Taken from the null checker so that the kinds and the checker cannot disagree on the layout,
    // which RetrieveData and FillSegment test through N::LAYOUT.
    constexpr FenroHS2TResultType HS1_LAYOUT = FenroHS1NullChecker::LAYOUT;
    constexpr FenroCType HS1_CELL = FENRO_C_STRING_CELL_INFO;

    template <FenroCType Target>
    AutoPtr<IFenroDataRetriever> MakeHS1Numeric(const Args& in_args)
    {
        return MakeHS1<FenroFixLengthNumericDataRetriever<HS1_LAYOUT, HS1_CELL, Target>>(in_args);
    }
}

// Indexed directly by FenroCType, so the order must follow that enumeration and a new form needs
// its name at the same position. Valid indexes are 0 to 14; nothing checks them at the lookup.
const char* const C_TYPENAME_MAP[15] = {"bool",   "bit",    "int8",     "uint8",    "int16",
                                        "uint16", "int32",  "uint32",   "int64",    "uint64",
                                        "double32", "double64", "string", "string cell info", "binary"};

// For a system table or a non-primitive column the type id is not looked at: even an id that names
// an integer gives FENRO_C_STRING, and a numeric target then converts from text.
FenroCType FenroGetSourceCType(talvo_int32 in_typeId, bool in_isPrimitive, bool in_isSysEnvTable)
{
    if (in_isSysEnvTable || !in_isPrimitive)
    {
        return FENRO_C_STRING;
    }
    return GetCTypeOfHiveType(in_typeId);
}

// Needs no source form or layout: each HS1 kind is built for HS1_CELL and HS1_LAYOUT. The long
// text, binary and interval types that ForLayout refuses for row-based results are accepted here.
// A type outside the switch throws before a retriever is allocated.
AutoPtr<IFenroDataRetriever> FenroCreateHS1DataRetriever(const SqlTypeMetadata* in_metadata,
                                                         IWarningListener* in_warningListener,
                                                         FenroResultSetCurrentRowContext* in_rowContext,
                                                         talvo_uint16 in_column)
{
    TALVO_ASSERT(nullptr != in_metadata);
    const Args args = {in_metadata, in_warningListener, in_rowContext, in_column};
    switch (in_metadata->GetTDWType())
    {
        case TDW_SQL_CHAR:
        case TDW_SQL_VARCHAR:
        case TDW_SQL_LONGVARCHAR:
        case TDW_SQL_WCHAR:
        case TDW_SQL_WVARCHAR:
        case TDW_SQL_WLONGVARCHAR:
        case TDW_SQL_BINARY:
        case TDW_SQL_VARBINARY:
        case TDW_SQL_LONGVARBINARY:
            // The server's text, binary columns included, passes as it is.
            return MakeHS1<FenroCharacterOrBinaryDataRetriever<HS1_LAYOUT, HS1_CELL, false>>(args);
        case TDW_SQL_BIT: return MakeHS1Numeric<FENRO_C_BIT>(args);
        case TDW_SQL_STINYINT: return MakeHS1Numeric<FENRO_C_INT8>(args);
        case TDW_SQL_UTINYINT: return MakeHS1Numeric<FENRO_C_UINT8>(args);
        case TDW_SQL_SSMALLINT: return MakeHS1Numeric<FENRO_C_INT16>(args);
        case TDW_SQL_USMALLINT: return MakeHS1Numeric<FENRO_C_UINT16>(args);
        case TDW_SQL_SINTEGER: return MakeHS1Numeric<FENRO_C_INT32>(args);
        case TDW_SQL_UINTEGER: return MakeHS1Numeric<FENRO_C_UINT32>(args);
        case TDW_SQL_SBIGINT: return MakeHS1Numeric<FENRO_C_INT64>(args);
        case TDW_SQL_UBIGINT: return MakeHS1Numeric<FENRO_C_UINT64>(args);
        case TDW_SQL_REAL: return MakeHS1Numeric<FENRO_C_DOUBLE32>(args);
        case TDW_SQL_FLOAT:
        case TDW_SQL_DOUBLE: return MakeHS1Numeric<FENRO_C_DOUBLE64>(args);
        case TDW_SQL_DECIMAL: return MakeHS1<FenroDecimalDataRetriever<HS1_LAYOUT, HS1_CELL>>(args);
        case TDW_SQL_TYPE_DATE: return MakeHS1<FenroDateDataRetriever<HS1_LAYOUT, HS1_CELL>>(args);
        case TDW_SQL_TYPE_TIMESTAMP: return MakeHS1<FenroTimestampDataRetriever<HS1_LAYOUT, HS1_CELL>>(args);
        // The parsers write these two classes; the other interval types hold other classes.
        case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
            return MakeHS1<FenroIntervalYearMonthDataRetriever<HS1_LAYOUT, HS1_CELL>>(args);
        case TDW_SQL_INTERVAL_DAY_TO_SECOND:
            return MakeHS1<FenroIntervalDaySecondDataRetriever<HS1_LAYOUT, HS1_CELL>>(args);
        default: ThrowUnknownType();
    }
}

// The metadata's type is read once, here, so the kind does not follow a later change of it. The
// retriever uses in_rowContext on every read, so the context must stay alive as long as the
// returned object is in use.
AutoPtr<IFenroDataRetriever> FenroCreateDataRetriever(FenroHS2TResultType in_layout, FenroCType in_source,
                                                      const SqlTypeMetadata* in_metadata,
                                                      IWarningListener* in_warningListener,
                                                      FenroResultSetCurrentRowContext* in_rowContext,
                                                      talvo_uint16 in_column)
{
    TALVO_ASSERT(nullptr != in_metadata);
    const Args args = {in_metadata, in_warningListener, in_rowContext, in_column};
    // Turns the run-time layout into a template argument; any value other than
    // FENRO_HS2_COLUMN_BASED is handled as row-based.
    return (FENRO_HS2_COLUMN_BASED == in_layout) ? ForLayout<FENRO_HS2_COLUMN_BASED>(in_source, args)
                                                 : ForLayout<FENRO_HS2_ROW_BASED>(in_source, args);
}
}
}
