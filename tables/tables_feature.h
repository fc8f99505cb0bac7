#pragma once

namespace orvane {

/** Registers the calculator "Form12" and the table maker "Form10" as named windows. */
void RegisterTables();

} // namespace orvane
