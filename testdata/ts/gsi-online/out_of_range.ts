# A word index in the awaited request beyond an int answers nothing.
model 0x00010002
> GET/I/WI4294967308<CR><LF>
< 12....+01234567 
= 0
> GET/I/WI12<CR><LF>
< 12....+01234567 
= 1
