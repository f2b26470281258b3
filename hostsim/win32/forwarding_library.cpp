// The host libraries and sibling modules hold no code of their own: each one's .def publishes
// routines of hostsim.dll under the GBK names the module looks up, so all share one journal.
