#pragma once
// The constraints of a table to create: a primary key or a unique constraint over column
// positions of the table specification.

#include "Support/PlatformAbstraction/AutoPtr.h"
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

        /// A new copy, owned by the caller.
        virtual Support::AutoPtr<TableConstraint> Clone() const = 0;

        /// Each throws SEInvalidOperationException unless the constraint is of that kind.
        virtual PrimaryKeyConstraint* GetAsPrimaryKeyConstraint();
        virtual UniqueConstraint* GetAsUniqueConstraint();

        ConstraintType GetConstraintType() const { return m_type; }

    protected:
        explicit TableConstraint(ConstraintType in_type) : m_type(in_type) {}

    private:
        ConstraintType m_type;
    };

    class PrimaryKeyConstraint : public TableConstraint
    {
    public:
        explicit PrimaryKeyConstraint(const std::vector<talvo_uint16>& in_columnIndexes)
            : TableConstraint(CONSTRAINT_PRIMARY_KEY), m_columnIndexes(in_columnIndexes)
        {
        }

        Support::AutoPtr<TableConstraint> Clone() const override
        {
            return Support::AutoPtr<TableConstraint>(new PrimaryKeyConstraint(m_columnIndexes));
        }

        PrimaryKeyConstraint* GetAsPrimaryKeyConstraint() override { return this; }

        /// 0-based positions into the specification's columns, in the constraint's order.
        const std::vector<talvo_uint16>& GetColumnIndexes() const { return m_columnIndexes; }

    private:
        std::vector<talvo_uint16> m_columnIndexes;
    };

    class UniqueConstraint : public TableConstraint
    {
    public:
        explicit UniqueConstraint(const std::vector<talvo_uint16>& in_columnIndexes)
            : TableConstraint(CONSTRAINT_UNIQUE), m_columnIndexes(in_columnIndexes)
        {
        }

        Support::AutoPtr<TableConstraint> Clone() const override
        {
            return Support::AutoPtr<TableConstraint>(new UniqueConstraint(m_columnIndexes));
        }

        UniqueConstraint* GetAsUniqueConstraint() override { return this; }

        /// 0-based positions into the specification's columns, in the constraint's order.
        const std::vector<talvo_uint16>& GetColumnIndexes() const { return m_columnIndexes; }

    private:
        std::vector<talvo_uint16> m_columnIndexes;
    };
}
}
