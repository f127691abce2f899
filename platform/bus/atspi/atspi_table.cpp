// SPDX-License-Identifier: MIT
// org.a11y.atspi.Table over the colour cells (rows of a fixed number of
// cells, in reading order; one cell is selected, never a row or a column)
// and org.a11y.atspi.TableCell on each cell. Rows, columns and indices
// come from a peer anywhere in int32 and are checked against the table
// before any arithmetic.
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_message.h"

namespace atspi {

namespace {

// The cells stay in one flat list in reading order; a row and a column are only ever worked out
// from an index and `columns`. The last row may be partly filled, so `rows * columns` can exceed
// the number of cells: 10 cells in 4 columns make 3 rows, and the last one holds two cells.
struct Grid {
    std::vector<ObjectId> cells;
    std::int32_t columns = 0;
    std::int32_t rows = 0;

    // The sign is tested first because a negative index cast to size_t would become a huge number.
    bool has_index(std::int32_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < cells.size();
    }
    // The cell's index; nothing outside the table or past its last cell.
    std::optional<std::int32_t> index_at(std::int32_t row, std::int32_t column) const {
        // The bounds are checked before the multiplication, so a row or column from a peer cannot
        // reach the arithmetic unless it lies inside the table.
        if (row < 0 || row >= rows || column < 0 || column >= columns) {
            return std::nullopt;
        }
        // Worked out in 64 bits so that the product cannot overflow int32.
        const std::int64_t index = std::int64_t{row} * columns + column;
        // Catches the empty places at the end of a partly filled last row. With 10 cells in 4
        // columns, row 2 column 1 is index 9 and is found, while row 2 column 2 is index 10 and
        // gives nothing.
        if (index >= static_cast<std::int64_t>(cells.size())) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(index);
    }
};

// A snapshot's count of columns is the program's; the children counted here.
Grid grid_of(const Served& served, ObjectId table, std::uint32_t columns) {
    // Built anew from the tree on each call, so a Grid matches the children as they are at that
    // moment and is not kept between calls.
    Grid grid;
    grid.cells = served.tree.children(table);
    const std::int64_t count = static_cast<std::int64_t>(grid.cells.size());
    // The column count is cut down to the number of children: 5 columns over 3 cells become 3
    // columns and one row. A table without children gets 0 columns, whatever the node says, so
    // anyone dividing by `columns` has to rule out zero first.
    const std::int64_t per_row =
        std::clamp<std::int64_t>(columns, 0, std::max<std::int64_t>(count, 0));
    grid.columns = static_cast<std::int32_t>(per_row);
    // Rounds up so that a partly filled last row counts: 10 cells in 4 columns give (10 + 3) / 4 =
    // 3. Zero columns are handled apart, as they would divide by zero.
    grid.rows = per_row == 0 ? 0 : static_cast<std::int32_t>((count + per_row - 1) / per_row);
    return grid;
}

// Reads the state bits from the tree; a cell that has no facts there counts as not selected.
bool selected(const Served& served, ObjectId cell) {
    const auto facts = served.tree.facts(cell);
    return facts && (facts->states & bus_state_selected) != 0;
}

// The signature is checked before the arguments are read. No DBusError is passed, so a failure
// shows only in the return value, and callers must not use `first` after false.
bool int_arguments(DBusMessage* call, std::int32_t& first) {
    return has_signature(call, "i") &&
           dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &first, DBUS_TYPE_INVALID);
}

bool int_arguments(DBusMessage* call, std::int32_t& first, std::int32_t& second) {
    return has_signature(call, "ii") &&
           dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &first, DBUS_TYPE_INT32, &second,
                                 DBUS_TYPE_INVALID);
}

// Appends the values as separate arguments in the order given, not as an array or a struct. When
// the reply cannot be allocated, null goes back to the caller.
DBusMessage* reply_ints(DBusMessage* call, std::initializer_list<std::int32_t> values) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply) {
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply, &iter);
        for (const std::int32_t value : values) {
            append_basic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, value);
        }
    }
    return reply;
}

// The writer appends nothing, but the element type still has to be named, since D-Bus types an
// array even when it is empty.
DBusMessage* empty_references(DBusMessage* call) {
    return reply_with_array(call, "(so)", [](DBusMessageIter*) {});
}

// The table a cell is in, with the cell's place in it.
struct CellPlace {
    ObjectId table;
    std::int32_t row = 0;
    std::int32_t column = 0;
};

// Goes up from the cell to its parent and rebuilds the parent's grid to find the row and column.
// Gives nothing when the parent is missing, is not a table, or does not list the cell among its
// children.
std::optional<CellPlace> place_of(const Served& served, const Target& cell) {
    const auto table = served.tree.parent(cell.id);
    // Without a parent the lookup is skipped, so the one test below covers both a missing parent
    // and a parent without facts.
    const auto facts = table ? served.tree.facts(*table) : std::nullopt;
    if (!facts || !facts->node || !is_table(*facts->node)) {
        return std::nullopt;
    }
    const Grid grid = grid_of(served, *table, facts->node->columns);
    const std::int32_t index = served.tree.index_in_parent(cell.id);
    // Both tests must come before the division: the first rules out dividing by zero, the second a
    // negative index or one past the last cell.
    if (grid.columns == 0 || !grid.has_index(index)) {
        return std::nullopt;
    }
    // The reverse of Grid::index_at: index 9 in 4 columns is row 9 / 4 = 2 and column 9 % 4 = 1.
    return CellPlace{*table, index / grid.columns, index % grid.columns};
}

} // namespace

// The role alone is not enough: a node with the table role but no columns is not treated as a
// table, which place_of and is_table_cell rely on.
bool is_table(const Node& node) {
    return node.role == bus_role_table && node.columns > 0;
}

// Finds the parent among the nodes of the target's own window, where place_of asks the served
// tree. The cell role alone does not do; the parent has to pass is_table as well.
bool is_table_cell(const Target& target) {
    const Node* node = target.facts.node;
    if (!node || node->role != bus_role_table_cell || !target.facts.window) {
        return false;
    }
    const Node* parent = find_node(*target.facts.window, node->parent);
    return parent && is_table(*parent);
}

// Sorts the methods by the arguments they take (row and column, index, single line, none), so each
// group reads and refuses its arguments in one place. The target must have a node, as it is read
// without a test. A method name outside these groups gives null.
DBusMessage* handle_table(const Served& served, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    const Grid grid = grid_of(served, target.id, target.facts.node->columns);
    const bool cell_asked = method == "GetAccessibleAt" || method == "GetIndexAt" ||
                            method == "GetRowExtentAt" || method == "GetColumnExtentAt" ||
                            method == "IsSelected";
    if (cell_asked) {
        std::int32_t row = 0;
        std::int32_t column = 0;
        if (!int_arguments(call, row, column)) {
            return error_invalid_args(call, "takes a row and a column (ii)");
        }
        // A place outside the table is not an error here. Each method has its own answer for it:
        // no object, -1, false, or an extent of 0.
        const auto index = grid.index_at(row, column);
        if (method == "GetAccessibleAt") {
            return reply_object(call, served.unique_name,
                                index ? std::optional<ObjectId>(grid.cells[*index]) : std::nullopt);
        }
        if (method == "GetIndexAt") {
            return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32, index.value_or(-1));
        }
        if (method == "IsSelected") {
            // The cell is looked up only when the index exists; the order of the two tests keeps
            // `*index` from being read when empty.
            return reply_bool(call, index && selected(served, grid.cells[*index]));
        }
        // Each cell spans one row and one column.
        return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32, index ? 1 : 0);
    }
    const bool index_asked = method == "GetRowAtIndex" || method == "GetColumnAtIndex" ||
                             method == "GetRowColumnExtentsAtIndex";
    if (index_asked) {
        std::int32_t index = 0;
        if (!int_arguments(call, index)) {
            return error_invalid_args(call, "takes a cell's index (i)");
        }
        // The column test guards the divisions below; has_index alone says nothing about
        // `columns`.
        const bool known = grid.has_index(index) && grid.columns > 0;
        // -1 marks an unknown index and goes out unchanged from GetRowAtIndex and
        // GetColumnAtIndex.
        const std::int32_t row = known ? index / grid.columns : -1;
        const std::int32_t column = known ? index % grid.columns : -1;
        if (method == "GetRowAtIndex") {
            return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32, row);
        }
        if (method == "GetColumnAtIndex") {
            return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32, column);
        }
        // The reply is a found flag, then row, column, row extent and column extent, then whether
        // the cell is selected. Index 9 in 4 columns gives true, 2, 1, 1, 1 and the cell's state.
        DBusMessage* reply = dbus_message_new_method_return(call);
        if (reply) {
            DBusMessageIter iter;
            dbus_message_iter_init_append(reply, &iter);
            append_basic<dbus_bool_t>(&iter, DBUS_TYPE_BOOLEAN, known ? TRUE : FALSE);
            // An unknown index sends zeros rather than -1, so only the leading flag tells it from
            // the cell at row 0, column 0.
            for (const std::int32_t value :
                 {std::max(row, 0), std::max(column, 0), known ? 1 : 0, known ? 1 : 0}) {
                append_basic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, value);
            }
            // `known` comes first so that `cells` is not indexed with an unchecked number from the
            // peer.
            append_basic<dbus_bool_t>(&iter, DBUS_TYPE_BOOLEAN,
                                      known && selected(served, grid.cells[index]) ? TRUE : FALSE);
        }
        return reply;
    }
    const bool line_asked = method == "GetRowDescription" || method == "GetColumnDescription" ||
                            method == "GetRowHeader" || method == "GetColumnHeader" ||
                            method == "IsRowSelected" || method == "IsColumnSelected" ||
                            method == "AddRowSelection" || method == "AddColumnSelection" ||
                            method == "RemoveRowSelection" || method == "RemoveColumnSelection";
    if (line_asked) {
        // Read so that a call with the wrong arguments gets an error; the answers below are the
        // same for every line.
        std::int32_t line = 0;
        if (!int_arguments(call, line)) {
            return error_invalid_args(call, "takes a row or a column (i)");
        }
        // The rows and columns have no headers or descriptions, and only a
        // cell is ever selected.
        if (method == "GetRowDescription" || method == "GetColumnDescription") {
            return reply_string(call, "");
        }
        if (method == "GetRowHeader" || method == "GetColumnHeader") {
            return reply_object(call, served.unique_name, std::nullopt);
        }
        // False answers the two questions about selection and also refuses the four requests to
        // change it.
        return reply_bool(call, false);
    }
    if (method == "GetSelectedRows" || method == "GetSelectedColumns") {
        return reply_with_array(call, DBUS_TYPE_INT32_AS_STRING, [](DBusMessageIter*) {});
    }
    return nullptr;
}

DBusMessage* handle_table_cell(const Served& served, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    if (method == "GetRowHeaderCells" || method == "GetColumnHeaderCells") {
        return empty_references(call);
    }
    if (method == "GetRowColumnSpan") {
        const auto place = place_of(served, target);
        // A cell without a place gets an error, as any row and column sent instead would look like
        // a real position.
        if (!place) {
            return dbus_message_new_error(call, DBUS_ERROR_FAILED, "the cell is in no table");
        }
        // Row and column, then the row span and column span, which are 1 for every cell.
        return reply_ints(call, {place->row, place->column, 1, 1});
    }
    return nullptr;
}

// Returns false for an unknown property with nothing written to `iter`. The target must have a
// node, as in handle_table.
bool append_table_property(const Served& served, const Target& target, std::string_view property,
                           DBusMessageIter* iter) {
    const Grid grid = grid_of(served, target.id, target.facts.node->columns);
    if (property == "NRows" || property == "NColumns") {
        // These are the grid's counts, not the node's own: a partly filled last row counts as a
        // row, and there are never more columns than cells.
        append_variant<dbus_int32_t>(iter, DBUS_TYPE_INT32, "i",
                                     property == "NRows" ? grid.rows : grid.columns);
    } else if (property == "NSelectedRows" || property == "NSelectedColumns") {
        append_variant<dbus_int32_t>(iter, DBUS_TYPE_INT32, "i", 0);
    } else if (property == "Caption" || property == "Summary") {
        DBusMessageIter variant;
        // The signature given for the variant must match what is appended inside it; here that is
        // a reference to no object.
        dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "(so)", &variant);
        append_object(&variant, served.unique_name, std::nullopt);
        dbus_message_iter_close_container(iter, &variant);
    } else {
        return false;
    }
    return true;
}

bool append_table_cell_property(const Served& served, const Target& target,
                                std::string_view property, DBusMessageIter* iter) {
    // The place is needed for every property, so a cell outside a table has none of them, not even
    // the fixed spans.
    const auto place = place_of(served, target);
    if (!place) {
        return false;
    }
    if (property == "RowSpan" || property == "ColumnSpan") {
        append_variant<dbus_int32_t>(iter, DBUS_TYPE_INT32, "i", 1);
        return true;
    }
    DBusMessageIter variant;
    if (property == "Position") {
        dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "(ii)", &variant);
        DBusMessageIter pair;
        // A struct container is opened with a null signature, as libdbus requires; its type was
        // already given by the variant. The pair must be closed before the variant that holds it.
        dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &pair);
        append_basic<dbus_int32_t>(&pair, DBUS_TYPE_INT32, place->row);
        append_basic<dbus_int32_t>(&pair, DBUS_TYPE_INT32, place->column);
        dbus_message_iter_close_container(&variant, &pair);
        dbus_message_iter_close_container(iter, &variant);
        return true;
    }
    if (property == "Table") {
        dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "(so)", &variant);
        append_object(&variant, served.unique_name, place->table);
        dbus_message_iter_close_container(iter, &variant);
        return true;
    }
    return false;
}

} // namespace atspi
