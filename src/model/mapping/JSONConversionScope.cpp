/*
 * Keeps a per-thread chain of open scopes, linked through m_outer, with t_current at the
 * innermost.
 */
#include "model/mapping/JSONConversionScope.h"

namespace {
thread_local JSONConversionScope *t_current = nullptr;
}

JSONConversionScope::JSONConversionScope() : m_outer(t_current)
{
    t_current = this;
}

JSONConversionScope::~JSONConversionScope()
{
    // Scopes must end in reverse order of creation, on their own thread; counts are not added to
    // the outer scope.
    t_current = m_outer;
}

void JSONConversionScope::noteDroppedElements(int count)
{
    if (t_current && count > 0)
        t_current->m_dropped += count;
}

void JSONConversionScope::noteRepairedValue()
{
    if (t_current)
        ++t_current->m_repaired;
}

void JSONConversionScope::noteWriteError(const QString &text)
{
    if (t_current && t_current->m_writeError.isEmpty())
        t_current->m_writeError = text;
}

void JSONConversionScope::noteDroppedElement(const platform::Error &reason)
{
    if (!t_current)
        return;
    ++t_current->m_dropped;
    // Later drops still raise the count but keep the first reason.
    if (t_current->m_firstDropError.isNull())
        t_current->m_firstDropError = reason;
}
