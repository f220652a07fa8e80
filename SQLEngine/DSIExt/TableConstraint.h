#pragma once
// The constraints of a table to create: a primary key or a unique constraint over column
// positions of the table specification.

#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class PrimaryKeyConstraint;
    class UniqueConstraint;

    enum ConstraintType : talvo_int32
    {
        CONSTRAINT_PRIMARY_KEY = 0,
        CONSTRAINT_UNIQUE = 1
    };

    class TableConstraint
    {
    public:
        virtual ~TableConstraint() {}

        virtual TableConstraint* Clone() const = 0;

        /// Each throws SEInvalidOperationException unless the constraint is of that kind.
        virtual PrimaryKeyConstraint* GetAsPrimaryKeyConstraint();
        virtual UniqueConstraint* GetAsUniqueConstraint();

        ConstraintType GetConstraintType() const { return m_type; }

        /// 0-based positions into the specification's columns, in the constraint's order.
        const std::vector<talvo_uint16>& GetColumnIndexes() const { return m_columnIndexes; }

    protected:
        TableConstraint(ConstraintType in_type, const std::vector<talvo_uint16>& in_columnIndexes)
            : m_type(in_type), m_columnIndexes(in_columnIndexes)
        {
        }

    private:
        ConstraintType m_type;
        std::vector<talvo_uint16> m_columnIndexes;
    };

    class PrimaryKeyConstraint : public TableConstraint
    {
    public:
        explicit PrimaryKeyConstraint(const std::vector<talvo_uint16>& in_columnIndexes)
            : TableConstraint(CONSTRAINT_PRIMARY_KEY, in_columnIndexes)
        {
        }

        PrimaryKeyConstraint* Clone() const override { return new PrimaryKeyConstraint(GetColumnIndexes()); }

        PrimaryKeyConstraint* GetAsPrimaryKeyConstraint() override { return this; }
    };

    class UniqueConstraint : public TableConstraint
    {
    public:
        explicit UniqueConstraint(const std::vector<talvo_uint16>& in_columnIndexes)
            : TableConstraint(CONSTRAINT_UNIQUE, in_columnIndexes)
        {
        }

        UniqueConstraint* Clone() const override { return new UniqueConstraint(GetColumnIndexes()); }

        UniqueConstraint* GetAsUniqueConstraint() override { return this; }
    };
}
}
