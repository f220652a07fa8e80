#pragma once
// The result type, the expected argument types and the argument checks of the engine's scalar
// functions, and the domain checks that the functions' execution shares.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <initializer_list>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
    class TDWExactNumericType;
}

namespace DSI
{
    class DSIColumnMetadata;
}

namespace SQLEngine
{
    class AEValueExpr;
    class AEValueList;
    class DSIExtDataEngineContext;

    /// The kind of value an argument position takes: an argument passes when the data engine
    /// converts its type to one of the kind's target types.
    enum SEFnArgType : talvo_int32
    {
        SE_FN_ARG_CHAR = 0,
        SE_FN_ARG_NUMERIC = 1,
        SE_FN_ARG_FLOAT = 2,
        SE_FN_ARG_INTEGER = 3,
        SE_FN_ARG_DATE = 4,
        SE_FN_ARG_TIME = 5,
        SE_FN_ARG_TIMESTAMP = 6,
        SE_FN_ARG_INTERVAL = 7,
        SE_FN_ARG_COUNT = 8,
        SE_FN_ARG_ANY = 9
    };

    /// Stateless to its callers: each entry works through a short-lived factory over the
    /// statement's context.
    class AEScalarFnMetadataFactory
    {
    public:
        /// Fills the result type, the expected type of each argument in order (new objects the
        /// caller owns) and, where the function has one, a result column metadata. The three
        /// outputs must be empty; in_arguments is null for a call without arguments. An
        /// identifier outside the functions raises SE_ERR_INVALID_SCALAR_FN_NAME with the name as
        /// written; wrong arguments raise the function's own error.
        static void MakeNewMetadata(DSIExtDataEngineContext* in_context, const Support::talvo_wstring& in_scalarFnName,
                                    SEScalarFnID in_scalarFnID, AEValueList* in_arguments,
                                    Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                    Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                    std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);

        /// Checks the argument count, each argument's type, and each literal argument's value
        /// against the function; raises the error of the first failed check.
        static void ValidateMetadata(DSIExtDataEngineContext* in_context, const Support::talvo_wstring& in_scalarFnName,
                                     SEScalarFnID in_scalarFnID, AEValueList* in_arguments);

        /// Domain checks, shared with the functions' execution: SE_ERR_SCALAR_FN_DOMAIN_ERROR
        /// with the function's name, SE_ERR_DIVISION_BY_ZERO for MOD. NaN passes all but the
        /// fractional exponent test of POWER.
        static void ValidateACosArgs(double in_value);
        static void ValidateASinArgs(double in_value);
        static void ValidateATan2Args(double in_y, double in_x);
        static void ValidateCotArgs(double in_value);
        static void ValidateLogArgs(double in_value);
        static void ValidateLog10Args(double in_value);
        static void ValidateModArgs(double in_divisor);
        static void ValidateModArgs(const Support::TDWExactNumericType& in_divisor);
        /// Defined for int and double exponents.
        template <typename T>
        static void ValidatePowerArgs(double in_base, T in_exponent);
        static void ValidateSqrtArgs(double in_value);

    private:
        explicit AEScalarFnMetadataFactory(DSIExtDataEngineContext* in_context);

        void MakeNewMetadata(const Support::talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                             AEValueList* in_arguments, Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                             Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                             std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);

        // Numeric and other families.
        void MakeNewMetadataFixed(SEScalarFnID in_scalarFnID, Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                  Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                  std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        /// ABS, CEILING and FLOOR; with in_integerSecond, ROUND and TRUNCATE.
        void MakeNewMetadataNumeric(AEValueList* in_arguments, const Support::talvo_wstring& in_countName,
                                    bool in_integerSecond, Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                    std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        void MakeNewMetadataSign(AEValueList* in_arguments, Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                 std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        void MakeNewMetadataMod(AEValueList* in_arguments, Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        void MakeNewMetadataPower(Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                  std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        void MakeNewMetadataIfNull(AEValueList* in_arguments, Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                   std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        void MakeNewMetadataDatabase(Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                     Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata);
        void MakeNewMetadataNull(Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                 Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata);

        // String functions (their own source file).
#define AE_SCALAR_FN_HANDLER(name)                                                                                \
    void MakeNewMetadata##name(AEValueList* in_arguments, Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata, \
                               Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,                        \
                               std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        AE_SCALAR_FN_HANDLER(Ascii)
        AE_SCALAR_FN_HANDLER(Length)
        AE_SCALAR_FN_HANDLER(LTrim)
        AE_SCALAR_FN_HANDLER(RTrim)
        AE_SCALAR_FN_HANDLER(Left)
        AE_SCALAR_FN_HANDLER(Right)
        AE_SCALAR_FN_HANDLER(Substring2)
        AE_SCALAR_FN_HANDLER(Substring3)
        AE_SCALAR_FN_HANDLER(SoundEx)
        AE_SCALAR_FN_HANDLER(Repeat)
        AE_SCALAR_FN_HANDLER(Concat)
        AE_SCALAR_FN_HANDLER(Insert)
        AE_SCALAR_FN_HANDLER(Replace)
        AE_SCALAR_FN_HANDLER(Locate2)
        AE_SCALAR_FN_HANDLER(Locate3)
        // Conversion and date-time functions (their own source file).
        AE_SCALAR_FN_HANDLER(Cast)
        AE_SCALAR_FN_HANDLER(Convert)
        AE_SCALAR_FN_HANDLER(Extract)
        AE_SCALAR_FN_HANDLER(TimestampAdd)
        AE_SCALAR_FN_HANDLER(TimestampDiff)
        AE_SCALAR_FN_HANDLER(CurrentTime1)
        AE_SCALAR_FN_HANDLER(CurrentTimestamp1)
#undef AE_SCALAR_FN_HANDLER
        /// CHAR_LENGTH and CHARACTER_LENGTH: an INTEGER, the characters with trailing blanks.
        void MakeNewMetadataCharLength(const Support::talvo_wstring& in_scalarFnName, AEValueList* in_arguments,
                                       Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                       std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        /// LCASE and LOWER, UCASE and UPPER: their count errors carry the name as written.
        void MakeNewMetadataLCase(const Support::talvo_wstring& in_scalarFnName, AEValueList* in_arguments,
                                  Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                  Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                  std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);
        void MakeNewMetadataUCase(const Support::talvo_wstring& in_scalarFnName, AEValueList* in_arguments,
                                  Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                  Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                  std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);

        // Validation.
        enum LiteralCheck : talvo_int32
        {
            LITERAL_NONE,
            LITERAL_INTEGER,
            LITERAL_DOUBLE,
            LITERAL_TIMESTAMP
        };
        struct ArgumentRule
        {
            SEFnArgType kind;
            LiteralCheck literal = LITERAL_NONE;
            /// Tests the double value of a literal argument; may be null.
            void (*domain)(double) = nullptr;
        };

        void Validate(const Support::talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                      AEValueList* in_arguments);
        /// The count, then each argument's type in order, then each literal's value in order;
        /// type errors name in_typeFnID.
        void ValidateArguments(SEScalarFnID in_typeFnID, const Support::talvo_wstring& in_countName,
                               AEValueList* in_arguments, std::initializer_list<ArgumentRule> in_rules);
        void ValidateATan2(AEValueList* in_arguments);
        void ValidatePower(AEValueList* in_arguments);
        void ValidateExtract(AEValueList* in_arguments);
        void ValidateIfNull(AEValueList* in_arguments);
        void ValidateTimestampAdd(AEValueList* in_arguments);
        void ValidateTimestampDiff(AEValueList* in_arguments);
        void ValidateCast(AEValueList* in_arguments);
        void ValidateConvert(AEValueList* in_arguments);
        /// SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN unless the data engine converts in_sqlType to one
        /// of in_kind's targets; in_position counts from 1.
        void ValidateArgumentType(SEScalarFnID in_scalarFnID, talvo_int16 in_sqlType, SEFnArgType in_kind,
                                  talvo_uint16 in_position);
        bool IsSupportedConversion(talvo_int16 in_sourceType, talvo_int16 in_targetType);
        /// Data-engine property 17 is "Y" in any case.
        bool IsPowerExponentFractional();

        DSIExtDataEngineContext* m_context;
    };

    template <>
    void AEScalarFnMetadataFactory::ValidatePowerArgs<int>(double in_base, int in_exponent);
    template <>
    void AEScalarFnMetadataFactory::ValidatePowerArgs<double>(double in_base, double in_exponent);
}
}
