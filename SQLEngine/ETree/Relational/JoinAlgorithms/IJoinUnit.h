#pragma once
// A join unit is a bounded piece of one join operand: a block of rows, a hash partition or the
// whole streamed relation. Of a pair of units the master's rows are walked one by one and the
// slave's are scanned for each master row.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace SQLEngine
{
    class IRowView;

    class IJoinUnit
    {
    public:
        virtual ~IJoinUnit() {}

        /// A cell of the current row; columns are the unit's own operand's. True while more of
        /// the cell remains.
        virtual bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) = 0;

        virtual bool MarkCell(talvo_uint16) { return false; }

        virtual void Close() = 0;

        /// False when the unit has no next row.
        virtual bool MoveToNextRow() = 0;

        /// The current row took part in an accepted pair.
        virtual void Match() = 0;
    };

    class IMasterJoinUnit : public IJoinUnit
    {
    public:
        /// The current row as the slave positions itself by it; may be null when the slave
        /// needs none.
        virtual IRowView* GetRow() = 0;
    };

    class ISlaveJoinUnit : public IJoinUnit
    {
    public:
        /// Positions the unit before its first candidate for the master row.
        virtual void Seek(IRowView* in_masterRow) = 0;

        /// In outer output, to the next row never matched; false when none is left.
        virtual bool MoveOuter() = 0;

        /// Switches to outer output; called once, before the first MoveOuter.
        virtual void SetOutputOuter() = 0;

        /// Whether a row of the unit stayed unmatched.
        virtual bool HasOuterRows() const = 0;
    };
}
}
