#pragma once
// Bases of the arithmetic, comparison and negation functors a data store may bring, and the
// default factory, which offers none so the engine uses its own.

#include "SQLEngine/DSIExt/IFunctorFactory.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace SQLEngine
{
    // Defined with the boolean nodes.
    enum ETBoolean : talvo_int32;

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

    /// A data store's comparison of the two bound values.
    class DSIExtBinaryBooleanFunctor : public DSIExtBinaryFunctor
    {
    public:
        /// TRUE, FALSE or UNKNOWN.
        virtual ETBoolean Evaluate() = 0;
    };

    /// A data store's two-operand arithmetic.
    class DSIExtBinaryValueFunctor : public DSIExtBinaryFunctor
    {
    public:
        /// Writes the result of the two bound values into io_request; true while more of it
        /// remains to be read.
        virtual bool Evaluate(Support::DataRequest& io_request) = 0;
    };

    /// A data store's negation.
    class DSIExtUnaryValueFunctor : public DSIExtUnaryFunctor
    {
    public:
        /// Writes the result of the bound value into io_request; true while more of it remains.
        virtual bool Evaluate(Support::DataRequest& io_request) = 0;
    };

    class DSIExtFunctorFactory : public IFunctorFactory
    {
    public:
        Support::AutoPtr<DSIExtBinaryValueFunctor> CreateBinaryArithmeticFunctor(SEArithmeticExprType,
                                                                                  const Support::SqlTypeMetadata&) override
        {
            return Support::AutoPtr<DSIExtBinaryValueFunctor>();
        }

        Support::AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(SEComparisonType, const Support::SqlTypeMetadata&,
                                                                             const DSI::DSIColumnMetadata&) override
        {
            return Support::AutoPtr<DSIExtBinaryBooleanFunctor>();
        }

        Support::AutoPtr<DSIExtUnaryValueFunctor> CreateNegationFunctor(const Support::SqlTypeMetadata&) override
        {
            return Support::AutoPtr<DSIExtUnaryValueFunctor>();
        }
    };
}
}
