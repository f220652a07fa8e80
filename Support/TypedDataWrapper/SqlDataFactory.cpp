/*
 * Chooses the storage object for a SQL type and decides when a source value can serve as a target
 * type without conversion. Creation asks the virtual hook first and then switches on the type:
 * fixed-size types embed their C++ value, character and binary types get an owned or attached
 * buffer. The equivalence check either builds one wrapper object, seen through two interfaces, or
 * reports that there is no shortcut. It consults the same hook, so a derived factory that replaces
 * a type also turns off wrapping for it.
 */
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataWrappers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

namespace Talvo
{
namespace Support
{
    namespace
    {
        // The choice of T fixes both the embedded value and the reported length, which is
        // sizeof(T): talvo_int32 gives 4.
        template <typename T>
        AutoPtr<SqlData> MakeFixed(const SqlTypeMetadata& in_metadata)
        {
            return AutoPtr<SqlData>(new SqlFixedLengthType<T>(in_metadata));
        }

        // Being noreturn, it can end a switch branch without a return value. The parameter is long
        // long to match the %lld in the message, whichever enum is passed.
        [[noreturn]] void FailInvalidEnum(long long in_value)
        {
            Impl::throw_assertion_exception(__func__, __FILE__, __LINE__, "Invalid enum value %lld", in_value);
        }

        bool IsExactNumeric(TDWType in_type)
        {
            return (TDW_SQL_NUMERIC == in_type) || (TDW_SQL_DECIMAL == in_type);
        }

        // REAL is left out because it is stored as a float, so its bytes cannot be read as a
        // double.
        bool IsDoubleStored(TDWType in_type)
        {
            return (TDW_SQL_FLOAT == in_type) || (TDW_SQL_DOUBLE == in_type);
        }

        // Whether text in the source encoding is already valid text in the target encoding.
        bool AreEncodingsEquivalent(EncodingType in_source, EncodingType in_target)
        {
            if (in_source == in_target)
            {
                return true;
            }
            // These two code pages are treated as interchangeable in both directions.
            if (((ENC_CP1252 == in_source) && (ENC_IBM_5348 == in_target)) ||
                ((ENC_IBM_5348 == in_source) && (ENC_CP1252 == in_target)))
            {
                return true;
            }
            // This rule works one way only: ASCII text is valid in an ASCII-compatible encoding,
            // but text in that encoding may hold bytes above 127. The range tests must come before
            // the table lookup, which would otherwise index outside the array.
            return (ENC_US_ASCII == in_source) && (0 <= in_target) && (in_target <= ENC_MAX) &&
                   Impl::s_isAsciiCompatible[in_target];
        }

        // The new object is both a SqlData and a SqlDataWrapperBase. out_data becomes its only
        // owner; the returned pointer is a second view of the same object and must not be deleted
        // or used after out_data lets go of it.
        template <typename TargetT, typename OwnT>
        SqlDataWrapperBase* MakeWrapper(const SqlTypeMetadata& in_sourceMetadata, AutoPtr<SqlData>& out_data)
        {
            WrapperSqlData<TargetT, OwnT>* wrapper = new WrapperSqlData<TargetT, OwnT>(in_sourceMetadata);
            out_data.Attach(wrapper);
            return wrapper;
        }
    }

    SqlDataFactory::SqlDataFactory() = default;

    SqlDataFactory::~SqlDataFactory() = default;

    bool SqlDataFactory::OverridesStandardType(const SqlTypeMetadata& in_metadata)
    {
        // The answer comes from really building the custom value, which is destroyed again at the
        // end of this statement. A hook therefore runs for mere questions too and should have no
        // lasting side effects.
        return !CreateNewCustomSqlData(in_metadata).IsNull();
    }

    AutoPtr<SqlData> SqlDataFactory::CreateNewCustomSqlData(const SqlTypeMetadata& /*in_metadata*/)
    {
        return AutoPtr<SqlData>();
    }

    AutoPtr<SqlData> SqlDataFactory::CreateNewSqlData(const SqlTypeMetadata& in_metadata)
    {
        // The hook comes before the switch, so a derived factory can replace standard types as
        // well as supply TDW_SQL_CUSTOM, which has no storage of its own below.
        AutoPtr<SqlData> custom = CreateNewCustomSqlData(in_metadata);
        if (!custom.IsNull())
        {
            return custom;
        }

        switch (in_metadata.GetTDWType())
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
                // All character and binary types share the same two classes; what tells them
                // apart, such as the encoding, stays in the metadata.
                switch (in_metadata.GetBufferOwnership())
                {
                    case TDW_BUFFER_OWNED: return AutoPtr<SqlData>(new SqlVarLengthOwnedType(in_metadata));
                    case TDW_BUFFER_ATTACHED: return AutoPtr<SqlData>(new SqlVarLengthAttachedType(in_metadata));
                    // Does not return, so control cannot fall through into the BIT case.
                    default: FailInvalidEnum(in_metadata.GetBufferOwnership());
                }
            case TDW_SQL_BIT: return MakeFixed<talvo_uint8>(in_metadata);
            case TDW_SQL_NUMERIC:
            case TDW_SQL_DECIMAL: return MakeFixed<TDWExactNumericType>(in_metadata);
            case TDW_SQL_STINYINT: return MakeFixed<signed char>(in_metadata);
            case TDW_SQL_UTINYINT: return MakeFixed<unsigned char>(in_metadata);
            case TDW_SQL_SSMALLINT: return MakeFixed<talvo_int16>(in_metadata);
            case TDW_SQL_USMALLINT: return MakeFixed<talvo_uint16>(in_metadata);
            case TDW_SQL_SINTEGER: return MakeFixed<talvo_int32>(in_metadata);
            case TDW_SQL_UINTEGER: return MakeFixed<talvo_uint32>(in_metadata);
            case TDW_SQL_SBIGINT: return MakeFixed<talvo_int64>(in_metadata);
            case TDW_SQL_UBIGINT: return MakeFixed<talvo_uint64>(in_metadata);
            case TDW_SQL_REAL: return MakeFixed<float>(in_metadata);
            case TDW_SQL_FLOAT:
            case TDW_SQL_DOUBLE: return MakeFixed<double>(in_metadata);
            case TDW_SQL_TYPE_DATE: return MakeFixed<TDWDate>(in_metadata);
            case TDW_SQL_TYPE_TIME: return MakeFixed<TDWTime>(in_metadata);
            case TDW_SQL_TYPE_TIMESTAMP: return MakeFixed<TDWTimestamp>(in_metadata);
            // INTERVAL_SECOND is not in this group: its value class is built from two numbers,
            // where the single-field class takes one.
            case TDW_SQL_INTERVAL_DAY:
            case TDW_SQL_INTERVAL_HOUR:
            case TDW_SQL_INTERVAL_MINUTE:
            case TDW_SQL_INTERVAL_MONTH:
            case TDW_SQL_INTERVAL_YEAR: return MakeFixed<TDWSingleFieldInterval>(in_metadata);
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH: return MakeFixed<TDWYearMonthInterval>(in_metadata);
            case TDW_SQL_INTERVAL_DAY_TO_HOUR: return MakeFixed<TDWDayHourInterval>(in_metadata);
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE: return MakeFixed<TDWDayMinuteInterval>(in_metadata);
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE: return MakeFixed<TDWHourMinuteInterval>(in_metadata);
            case TDW_SQL_INTERVAL_DAY_TO_SECOND: return MakeFixed<TDWDaySecondInterval>(in_metadata);
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND: return MakeFixed<TDWHourSecondInterval>(in_metadata);
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: return MakeFixed<TDWMinuteSecondInterval>(in_metadata);
            case TDW_SQL_INTERVAL_SECOND: return MakeFixed<TDWSecondInterval>(in_metadata);
            case TDW_SQL_GUID: return MakeFixed<TDWGuid>(in_metadata);
            // This and TDW_SQL_CUSTOM are known enum values without standard storage, so they are
            // reported by name, while the default branch reports a number outside the handled set.
            case TDW_SQL_NOTYPE: TypeFrameworkErrors::ThrowInvalidSqlTDWType("TDW_SQL_NOTYPE");
            case TDW_SQL_CUSTOM: TypeFrameworkErrors::ThrowInvalidSqlTDWType("TDW_SQL_CUSTOM");
            default: FailInvalidEnum(in_metadata.GetTDWType());
        }
    }

    // A null result means that no shortcut applies and the value has to be converted. On success
    // the wrapper is built with the source metadata, not the target's.
    SqlDataWrapperBase* SqlDataFactory::CreateWrapperForStandardEquivalentTypes(
        const SqlTypeMetadata& in_sourceMetadata,
        const SqlTypeMetadata& in_targetMetadata,
        AutoPtr<SqlData>& out_data)
    {
        // Cleared first so that each null return below leaves out_data empty instead of holding an
        // earlier value.
        out_data.Clear();
        // User-defined types may give the same storage another meaning, so none is wrapped. The
        // plain number tests come first and spare the hook calls when they already decide.
        if ((0 != in_sourceMetadata.GetUserDataType()) || (0 != in_targetMetadata.GetUserDataType()) ||
            OverridesStandardType(in_sourceMetadata) || OverridesStandardType(in_targetMetadata))
        {
            return nullptr;
        }

        const TDWType source = in_sourceMetadata.GetTDWType();
        const TDWType target = in_targetMetadata.GetTDWType();
        // The scale must match because the digits are not rescaled, and the precision may only
        // widen. NUMERIC(10,2) to DECIMAL(12,2) is wrapped; the reverse, or a change to scale 3,
        // passes this test by and ends in a null result further down.
        if (IsExactNumeric(source) && IsExactNumeric(target) &&
            (in_sourceMetadata.GetScale() == in_targetMetadata.GetScale()) &&
            (in_sourceMetadata.GetPrecision() <= in_targetMetadata.GetPrecision()))
        {
            return MakeWrapper<SqlFixedLengthType<TDWExactNumericType>, SqlFixedLengthType<TDWExactNumericType>>(
                in_sourceMetadata, out_data);
        }
        if (IsDoubleStored(source) && IsDoubleStored(target))
        {
            return MakeWrapper<SqlFixedLengthType<double>, SqlFixedLengthType<double>>(in_sourceMetadata, out_data);
        }
        if (TDW_SQL_BIT == target)
        {
            // A TINYINT of either sign is one byte, like BIT; nothing else is.
            if (TDW_SQL_UTINYINT == source)
            {
                return MakeWrapper<SqlFixedLengthType<unsigned char>, SqlFixedLengthType<unsigned char>>(
                    in_sourceMetadata, out_data);
            }
            if (TDW_SQL_STINYINT == source)
            {
                // Here the two template arguments differ: the value is stored as a signed char and
                // presented as the unsigned char that a BIT reader expects.
                return MakeWrapper<SqlFixedLengthType<unsigned char>, SqlFixedLengthType<signed char>>(
                    in_sourceMetadata, out_data);
            }
            return nullptr;
        }

        // From here on only character and binary pairs can succeed. Other pairs, even INTEGER to
        // INTEGER, leave with null at one of the tests below.
        if (in_sourceMetadata.GetBufferOwnership() != in_targetMetadata.GetBufferOwnership())
        {
            return nullptr;
        }
        // Bytes have no encoding, so a binary pair skips that comparison. A binary and a character
        // type never match, since both sides must belong to the same family.
        const bool bothBinary = in_sourceMetadata.IsBinaryType() && in_targetMetadata.IsBinaryType();
        if (!bothBinary)
        {
            if (!in_sourceMetadata.IsAnyCharacterType() || !in_targetMetadata.IsAnyCharacterType() ||
                !AreEncodingsEquivalent(in_sourceMetadata.GetEncoding(), in_targetMetadata.GetEncoding()))
            {
                return nullptr;
            }
        }
        // Both ownerships are equal by now, so testing the source covers the target too. Attached
        // buffers get no wrapper.
        if (TDW_BUFFER_OWNED != in_sourceMetadata.GetBufferOwnership())
        {
            return nullptr;
        }
        return MakeWrapper<SqlVarLengthOwnedType, SqlVarLengthOwnedType>(in_sourceMetadata, out_data);
    }
}
}
