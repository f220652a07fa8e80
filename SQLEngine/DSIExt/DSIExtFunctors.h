#pragma once
// Bases of the arithmetic, comparison and negation functors a data store may bring, and the
// factory that offers them; by default it offers none and the engine uses its own.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class DataRequest;
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
}

namespace SQLEngine
{
    /// The engine hands the operands over; the requests stay the engine's.
    class DSIExtBinaryFunctor
    {
    public:
        virtual ~DSIExtBinaryFunctor() {}

        void SetLeftData(Support::DataRequest* in_left) { m_leftData = in_left; }
        void SetRightData(Support::DataRequest* in_right) { m_rightData = in_right; }

    protected:
        Support::DataRequest* m_leftData = nullptr;
        Support::DataRequest* m_rightData = nullptr;
    };

    class DSIExtUnaryFunctor
    {
    public:
        virtual ~DSIExtUnaryFunctor() {}

        void SetData(Support::DataRequest* in_data) { m_data = in_data; }

    protected:
        Support::DataRequest* m_data = nullptr;
    };

    class DSIExtFunctorFactory
    {
    public:
        virtual ~DSIExtFunctorFactory() {}

        virtual Support::AutoPtr<DSIExtBinaryFunctor> CreateBinaryArithmeticFunctor(SEArithmeticExprType,
                                                                                    const Support::SqlTypeMetadata&)
        {
            return Support::AutoPtr<DSIExtBinaryFunctor>();
        }

        virtual Support::AutoPtr<DSIExtBinaryFunctor> CreateComparisonFunctor(SEComparisonType, const Support::SqlTypeMetadata&,
                                                                              const DSI::DSIColumnMetadata&)
        {
            return Support::AutoPtr<DSIExtBinaryFunctor>();
        }

        virtual Support::AutoPtr<DSIExtUnaryFunctor> CreateNegationFunctor(const Support::SqlTypeMetadata&)
        {
            return Support::AutoPtr<DSIExtUnaryFunctor>();
        }
    };
}
}
