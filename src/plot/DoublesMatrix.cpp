/*
 * Keeps the matrix in one flat list, where a cell's index is row * m_columns + column. valueAt and
 * setValueAt grow it through expandTo before indexing, while at leaves the size alone and so
 * serves the const transpose and multiplyWithMatrix. Those two write straight into a result
 * created at its final size.
 */
#include "plot/DoublesMatrix.h"

DoublesMatrix::DoublesMatrix(std::size_t rows, std::size_t columns)
{
    expandTo(rows, columns);
}

double DoublesMatrix::valueAt(std::size_t row, std::size_t column)
{
    // Indices start at 0, so the size needed is one more: reading (2, 0) of a 2 × 2 matrix makes
    // it 3 × 2.
    expandTo(row + 1, column + 1);
    return m_cells[qsizetype(row * m_columns + column)];
}

void DoublesMatrix::setValueAt(std::size_t row, std::size_t column, double value)
{
    expandTo(row + 1, column + 1);
    m_cells[qsizetype(row * m_columns + column)] = value;
}

double DoublesMatrix::at(std::size_t row, std::size_t column) const
{
    if (row >= m_rows || column >= m_columns)
        return 0.0;
    return m_cells[qsizetype(row * m_columns + column)];
}

void DoublesMatrix::expandTo(std::size_t rows, std::size_t columns)
{
    if (rows <= m_rows && columns <= m_columns)
        return;
    // Each dimension keeps the larger size: asking a 3 × 2 matrix for 1 × 5 gives 3 × 5.
    const std::size_t newRows = std::max(rows, m_rows);
    const std::size_t newColumns = std::max(columns, m_columns);
    QList<double> cells(qsizetype(newRows * newColumns), 0.0);
    // Widening shifts the flat indices, so cells are copied one by one: going from 2 to 3 columns
    // moves cell (1, 0) from index 2 to 3.
    for (std::size_t r = 0; r < m_rows; ++r)
        for (std::size_t c = 0; c < m_columns; ++c)
            cells[qsizetype(r * newColumns + c)] = m_cells[qsizetype(r * m_columns + c)];
    m_cells = std::move(cells);
    m_rows = newRows;
    m_columns = newColumns;
}

DoublesMatrix DoublesMatrix::transpose() const
{
    DoublesMatrix t(m_columns, m_rows);
    for (std::size_t r = 0; r < m_rows; ++r)
        for (std::size_t c = 0; c < m_columns; ++c)
            t.m_cells[qsizetype(c * m_rows + r)] = at(r, c);
    return t;
}

DoublesMatrix DoublesMatrix::multiplyWithMatrix(const DoublesMatrix &other) const
{
    DoublesMatrix product(m_rows, other.m_columns);
    for (std::size_t i = 0; i < m_rows; ++i)
        for (std::size_t j = 0; j < other.m_columns; ++j) {
            double sum = 0.0;
            // Rows of the other matrix past this one's column count are not read.
            for (std::size_t k = 0; k < m_columns; ++k)
                sum += at(i, k) * other.at(k, j);
            product.m_cells[qsizetype(i * other.m_columns + j)] = sum;
        }
    return product;
}

QList<QList<double>> DoublesMatrix::values() const
{
    QList<QList<double>> rows;
    for (std::size_t r = 0; r < m_rows; ++r)
        rows.append(m_cells.mid(qsizetype(r * m_columns), qsizetype(m_columns)));
    return rows;
}
