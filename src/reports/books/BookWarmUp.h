#pragma once
// What the first book of a session pays once, paid after the login while the program waits for
// the user: the book form's widgets and lookups made once, and the account book's procedures
// compiled on the connection (prepared, never run: nothing is read). The preview's own warm-up is
// rpt::warmUp.
class TVukDMDFORM;

namespace books {

void warmUp(TVukDMDFORM& dm);

}  // namespace books
