#pragma once
// Whether two SQL types are the same for execution, so that no conversion node is needed
// between them. The materializers reach it through ETMaterializerUtils::IsMetadataEqual.

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    /// The class of in_first decides what is compared; the length of character and binary types
    /// only with in_compareLength.
    bool ETIsMetadataEqual(const Support::SqlTypeMetadata& in_first, const Support::SqlTypeMetadata& in_second,
                           bool in_compareLength);
}
}
