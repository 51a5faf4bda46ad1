# Writes OUT, a header for resources.rc: CATALOG_BUILD_DATE, the date and time of the build in UTC
# as YYYY/MM/DD:HH:MM:SS. string(TIMESTAMP) takes the time from SOURCE_DATE_EPOCH when that is set
# in the environment, so a reproducible build gets the same value every time.
string(TIMESTAMP date "%Y/%m/%d:%H:%M:%S" UTC)
file(WRITE ${OUT} "#define CATALOG_BUILD_DATE \"${date}\"\n")
