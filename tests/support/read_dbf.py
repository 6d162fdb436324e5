# Prints a dBASE file as dbfread sees it, for the C++ tests:
#   H <records in header> <year since 1900> <month> <day> <language driver>
#   F <name> <type> <length>        one per field
#   R <hex of field 1> <hex of field 2> ...   one per record read
import sys
from dbfread import DBF

table = DBF(sys.argv[1], raw=True, encoding='cp866')
h = table.header
print('H', h.numrecords, h.year, h.month, h.day, h.language_driver)
for f in table.fields:
    print('F', f.name, f.type, f.length)
for rec in table:
    print('R', *[(v.hex() or '-') for v in rec.values()])
