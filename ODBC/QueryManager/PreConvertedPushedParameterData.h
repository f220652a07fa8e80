#pragma once
// Data-at-execution values that this layer converts itself before the data store executes: one
// buffer of converted values per parameter, written in row order as the application sends them
// and read back in the same order, one per row that reaches the data store.

#include "Tools/TalvoTypes.h"

#include <optional>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}
namespace ODBC
{
    class Statement;

    class PreConvertedPushedParameterData
    {
    public:
        /// How a parameter's values are kept.
        enum class Layout
        {
            /// Not pre-converted.
            NONE,
            /// Every value carries its own length (character, wide-character, binary types).
            VARIABLE_LENGTH,
            /// The first value added fixes the length of all.
            FIXED_LENGTH
        };

        /// One entry per parameter, parameter n at index n - 1.
        explicit PreConvertedPushedParameterData(const std::vector<Layout>& in_layouts);

        /// An entry for each input parameter of 1 to in_numParams whose data-at-execution pieces
        /// this layer converts (Statement::ShouldKivHandlePushedParamsFor).
        PreConvertedPushedParameterData(Statement& in_statement, talvo_uint16 in_numParams);

        /// A parameter number of 0 or above the count ends the process.
        bool IsPreConvertedPushedParam(talvo_uint16 in_paramNumber) const;

        /// Adds the next value: null for DEFAULT, a NULL SqlData for NULL, else its bytes.
        void AddConvertedValue(talvo_uint16 in_paramNumber, const Support::SqlData* in_data);

        /// Appends a further piece to the value added last (variable-length values only).
        void AppendDataToPreviouslyAddedConvertedValue(talvo_uint16 in_paramNumber, const Support::SqlData& in_data);

        /// Reads the next value into io_target; false for DEFAULT. On failure the read position
        /// stays where it was.
        bool GetNextConvertedValue(talvo_uint16 in_paramNumber, Support::SqlData& io_target);

        /// Passes over the next value, so the next row reads its own.
        void SkipNextConvertedValue(talvo_uint16 in_paramNumber);

    private:
        static std::vector<Layout> LayoutsOf(Statement& in_statement, talvo_uint16 in_numParams);

        struct Context
        {
            enum : talvo_uint8
            {
                NON_NULL_VALUE = 0,
                NULL_VALUE = 1,
                DEFAULT_VALUE = 2
            };

            std::vector<talvo_uint8> Data;
            talvo_uint64 ReadIndex = 0;
            talvo_uint64 LastAddedValueIndex = 0;
            /// Unset: taken from the first value; 0: each value carries its length.
            std::optional<talvo_uint32> Length;
        };

        Context& GetContext(talvo_uint16 in_paramNumber);

        bool DoGetNextConvertedValue(Context& io_ctxt, Support::SqlData& io_target);

        std::vector<std::optional<Context>> m_convertedParamData;
    };
}
}
