#pragma once
// Where a conversion routine posts what went wrong with a value.

namespace Talvo
{
namespace Support
{
    class ConversionResult;

    /// Receives the results a conversion posts. Routines post the shared predefined results; a
    /// listener that keeps one keeps a copy.
    class IConversionListener
    {
    public:
        virtual ~IConversionListener() {}

        virtual void Post(const ConversionResult& in_result) = 0;
    };
}
}
