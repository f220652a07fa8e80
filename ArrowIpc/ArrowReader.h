#ifndef TALVO_ARROWIPC_ARROWREADER_H
#define TALVO_ARROWIPC_ARROWREADER_H

#include "ArrowIpc/ArrowArray.h"
#include "ArrowIpc/ArrowMessageReader.h"
#include "ArrowIpc/ArrowSchema.h"
#include "ArrowIpc/ArrowStatus.h"

#include <memory>

namespace Talvo
{
namespace ArrowIpc
{
    /// The schema of a schema message. Refuses big-endian schemas, dictionary-encoded fields and
    /// every type outside ArrowTypeId.
    ArrowResult<std::shared_ptr<const ArrowSchema>> ReadSchema(const ArrowMessage& in_message);

    /// The schema of the first message in the bytes.
    ArrowResult<std::shared_ptr<const ArrowSchema>> ReadSchema(const uint8_t* in_data, size_t in_size);

    /// The record batch of a record-batch message, read against in_schema. Refuses dictionary
    /// batches and compressed bodies. Every buffer, length, null count and value offset is checked
    /// against the body before the batch is returned.
    ArrowResult<std::shared_ptr<ArrowRecordBatch>> ReadRecordBatch(const ArrowMessage& in_message,
                                                                   const std::shared_ptr<const ArrowSchema>& in_schema);

    /// The record batch of the first message in the bytes (one record-batch message), against
    /// in_schema. The batch's arrays point into the bytes.
    ArrowResult<std::shared_ptr<ArrowRecordBatch>> ReadRecordBatch(const uint8_t* in_data, size_t in_size,
                                                                   const std::shared_ptr<const ArrowSchema>& in_schema);

    /// Reads an IPC stream: a schema message, then record batches until the end-of-stream marker
    /// or the end of the bytes. The batches point into the bytes, which must outlive them.
    class ArrowStreamReader
    {
    public:
        /// Reads the stream's schema.
        static ArrowResult<std::unique_ptr<ArrowStreamReader>> Open(const uint8_t* in_data, size_t in_size);

        const std::shared_ptr<const ArrowSchema>& GetSchema() const { return m_schema; }

        /// The next batch in out_batch, or null there at the end of the stream.
        ArrowStatus ReadNext(std::shared_ptr<ArrowRecordBatch>& out_batch);

    private:
        ArrowStreamReader(const uint8_t* in_data, size_t in_size) : m_messages(in_data, in_size) {}

        ArrowMessageReader m_messages;
        ArrowMessage m_message;
        std::shared_ptr<const ArrowSchema> m_schema;

        // A failure ends the stream: later reads return it again.
        ArrowStatus m_failure;
    };
}
}

#endif
