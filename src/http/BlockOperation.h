#pragma once

#include "http/Operation.h"

namespace http {

// An operation that runs a list of blocks (all on the thread that starts it).
class BlockOperation : public Operation {
    Q_OBJECT
public:
    explicit BlockOperation(std::function<void()> block = {});
    void addExecutionBlock(std::function<void()> block);

protected:
    void main() override;

private:
    QList<std::function<void()>> m_blocks;
};

} // namespace http
