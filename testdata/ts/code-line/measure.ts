# LF-ended code replies: an angle record, a full record with signed fields,
# the two-line identity.
model 0x02000001
> C067<03><CR><LF>
< <0901234+0451234+d000
= 1
? ReadingV 90.2094444444444
> C067<03><CR><LF>
< (+0002500000m+0901234+0451234d+
= 1
? ReadingSlope 25
? ReadingHz 45.2094444444444
> IZZZ<03><CR><LF>
< Line-reply instrument
= 0
< A123456
= 1
> Z34093<03><CR><LF>
< 006
= 1
