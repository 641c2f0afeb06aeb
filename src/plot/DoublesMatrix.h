#pragma once

#include <QList>
#include <cstddef>

// A small dense matrix of doubles that grows on demand and never shrinks: reading or
// writing a cell outside the current size first widens and lengthens it with zeros. The
// trend fits build their design and normal matrices on it.
class DoublesMatrix {
public:
    DoublesMatrix() = default;
    DoublesMatrix(std::size_t rows, std::size_t columns);

    std::size_t rows() const { return m_rows; }
    std::size_t columns() const { return m_columns; }

    // Grows first when the cell lies outside the matrix; a new cell reads 0.
    double valueAt(std::size_t row, std::size_t column);
    void setValueAt(std::size_t row, std::size_t column, double value);
    // Reads without growing: 0 outside the matrix.
    double at(std::size_t row, std::size_t column) const;

    // Grows to at least rows × columns; a smaller request changes nothing.
    void expandTo(std::size_t rows, std::size_t columns);

    DoublesMatrix transpose() const;
    // rows × other.columns; rows of `other` beyond its size read 0.
    DoublesMatrix multiplyWithMatrix(const DoublesMatrix &other) const;
    DoublesMatrix duplicate() const { return *this; }

    // Row-major copy of the cells.
    QList<QList<double>> values() const;

private:
    std::size_t m_rows = 0;
    std::size_t m_columns = 0;
    QList<double> m_cells; // row-major, m_rows × m_columns
};
